#pragma once
// One window-owning instance per desktop: a named mutex and a named auto-reset show
// event, suffixed with the sanitised desktop name. A later launch signals the event so
// that the first instance raises its window, and exits. Both are this user's own objects
// (user_objects.h); another user's under the same names count as an error, so the launch
// runs without a guard.

#include <windows.h>

#include <functional>
#include <string>
#include <thread>
#include <variant>

#include "core/result.h"
#include "platform/win32/unique_handle.h"

namespace corvane {

// The guard's error when another user made this desktop's objects.
inline constexpr const char* kForeignGuardText =
    "another user's Corvane instance owns this desktop's single-instance objects";

// The calling thread's desktop name, sanitised; "Default" when it cannot be read.
std::string current_desktop_name();

class SingleInstanceGuard {
 public:
  struct Secondary {};
  using Outcome = std::variant<SingleInstanceGuard, Secondary, Error>;

  static Outcome acquire(const std::string& desktop);

  SingleInstanceGuard(SingleInstanceGuard&&) noexcept = default;
  SingleInstanceGuard& operator=(SingleInstanceGuard&&) noexcept;
  ~SingleInstanceGuard();

  // Starts "corvane-show-watcher": each signal of the show event calls on_show (on the
  // watcher thread) until the guard is released. False when the thread cannot start.
  bool start_watcher(std::function<void()> on_show);

  HANDLE show_event() const { return show_event_.get(); }

 private:
  SingleInstanceGuard(win32::UniqueHandle mutex, win32::UniqueHandle show,
                      win32::UniqueHandle stop);
  void release();

  win32::UniqueHandle mutex_;
  win32::UniqueHandle show_event_;
  win32::UniqueHandle stop_event_;
  std::thread watcher_;
};

}  // namespace corvane

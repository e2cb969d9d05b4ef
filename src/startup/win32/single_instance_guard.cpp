#include "platform/win32/wide_ptr.h"
#include "startup/win32/single_instance_guard.h"

#include <sddl.h>

#include "core/text_format.h"
#include "core/wide_string.h"
#include "platform/thread_name.h"
#include "startup/desktop_name.h"
#include "platform/win32/shared_object_security.h"

namespace corvane {
namespace {

void signal_first_instance(const WideBuffer& event_name) {
  AllowSetForegroundWindow(ASFW_ANY);
  win32::UniqueHandle event(
      OpenEventW(EVENT_MODIFY_STATE | SYNCHRONIZE, FALSE, win32::wide_ptr(event_name)));
  if (event) SetEvent(event.get());
}

}  // namespace

std::string current_desktop_name() {
  HDESK desktop = GetThreadDesktop(GetCurrentThreadId());
  if (!desktop) return "Default";
  wchar_t buffer[128] = {};
  DWORD needed = 0;
  if (!GetUserObjectInformationW(desktop, UOI_NAME, buffer, sizeof buffer, &needed)) {
    return "Default";
  }
  return sanitize_desktop_name(from_wide(reinterpret_cast<const char16_t*>(buffer), 128));
}

SingleInstanceGuard::SingleInstanceGuard(win32::UniqueHandle mutex, win32::UniqueHandle show,
                                         win32::UniqueHandle stop)
    : mutex_(std::move(mutex)), show_event_(std::move(show)), stop_event_(std::move(stop)) {}

SingleInstanceGuard::Outcome SingleInstanceGuard::acquire(const std::string& desktop) {
  const WideBuffer mutex_name = to_wide("Local\\Corvane_SingleInstance_Mutex_v1_" + desktop);
  const WideBuffer event_name = to_wide("Local\\Corvane_ShowWindow_Event_v1_" + desktop);
  win32::SharedObjectSecurity security;

  HANDLE raw_mutex = CreateMutexW(security.attributes(), FALSE, win32::wide_ptr(mutex_name));
  const DWORD mutex_error = GetLastError();
  win32::UniqueHandle mutex(raw_mutex);
  if (mutex && mutex_error == ERROR_ALREADY_EXISTS) {
    mutex.reset();
    signal_first_instance(event_name);
    return Secondary{};
  }
  if (!mutex) {
    if (mutex_error == ERROR_ACCESS_DENIED) {
      signal_first_instance(event_name);
      return Secondary{};
    }
    return make_error(format("CreateMutexW failed with OS error {}", mutex_error));
  }

  win32::UniqueHandle show(
      CreateEventW(security.attributes(), FALSE, FALSE, win32::wide_ptr(event_name)));
  if (!show)
    return make_error(format("CreateEventW(show) failed with OS error {}", GetLastError()));
  win32::UniqueHandle stop(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  if (!stop)
    return make_error(format("CreateEventW(stop) failed with OS error {}", GetLastError()));
  return SingleInstanceGuard(std::move(mutex), std::move(show), std::move(stop));
}

bool SingleInstanceGuard::start_watcher(std::function<void()> on_show) {
  const HANDLE handles[2] = {show_event_.get(), stop_event_.get()};
  try {
    watcher_ = std::thread([handles, on_show = std::move(on_show)] {
      set_current_thread_name("corvane-show-watcher");
      for (;;) {
        const DWORD result = WaitForMultipleObjects(2, handles, FALSE, INFINITE);
        if (result != WAIT_OBJECT_0) return;  // stop event, or a failed wait
        if (on_show) on_show();
      }
    });
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

SingleInstanceGuard& SingleInstanceGuard::operator=(SingleInstanceGuard&& other) noexcept {
  if (this != &other) {
    release();
    mutex_ = std::move(other.mutex_);
    show_event_ = std::move(other.show_event_);
    stop_event_ = std::move(other.stop_event_);
    watcher_ = std::move(other.watcher_);
  }
  return *this;
}

SingleInstanceGuard::~SingleInstanceGuard() { release(); }

void SingleInstanceGuard::release() {
  if (stop_event_) SetEvent(stop_event_.get());
  if (watcher_.joinable()) watcher_.join();
  mutex_.reset();
  show_event_.reset();
  stop_event_.reset();
}

}  // namespace corvane

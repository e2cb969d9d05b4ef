/*
 * Keeps one window-owning instance per desktop. acquire makes this user's named mutex for the
 * desktop. If the mutex already existed, the launch signals the first instance's show event and
 * returns Secondary; otherwise it also makes the show event and an unnamed stop event, and returns
 * a guard that holds all three. start_watcher runs a thread that waits on the show and stop
 * events. release sets the stop event and joins that thread before it closes any handle, and both
 * the destructor and move assignment go through release.
 */
#include "startup/win32/single_instance_guard.h"

#include "core/text_format.h"
#include "core/wide_string.h"
#include "platform/thread_name.h"
#include "platform/win32/wide_ptr.h"
#include "startup/desktop_name.h"
#include "startup/win32/user_objects.h"

namespace corvane {
namespace {

// Only an event of this user is signalled: one another user put in place would tell
// that user when this user starts the program, and raise nothing.
void signal_first_instance(const WideBuffer& event_name) {
  // Lets any process take the foreground, so the first instance, woken by the event, can bring its
  // window to the front.
  AllowSetForegroundWindow(ASFW_ANY);
  // With the default trust, an event that is missing or not this user's's own comes back empty,
  // and nothing is signalled.
  win32::UniqueHandle event = win32::open_user_event(win32::wide_ptr(event_name));
  if (event) SetEvent(event.get());
}

}  // namespace

std::string current_desktop_name() {
  HDESK desktop = GetThreadDesktop(GetCurrentThreadId());
  if (!desktop) return "Default";
  wchar_t buffer[128] = {};
  DWORD needed = 0;
  // The size is given in bytes, as the call expects: 256 bytes for 128 wide characters.
  if (!GetUserObjectInformationW(desktop, UOI_NAME, buffer, sizeof buffer, &needed)) {
    return "Default";
  }
  // The sanitised name becomes the suffix of the mutex and event names that acquire builds.
  return sanitize_desktop_name(from_wide(reinterpret_cast<const char16_t*>(buffer), 128));
}

SingleInstanceGuard::SingleInstanceGuard(win32::UniqueHandle mutex, win32::UniqueHandle show,
                                         win32::UniqueHandle stop)
    : mutex_(std::move(mutex)), show_event_(std::move(show)), stop_event_(std::move(stop)) {}

SingleInstanceGuard::Outcome SingleInstanceGuard::acquire(const std::string& desktop) {
  // Local names are per session; the desktop suffix keeps desktops within one session apart.
  const WideBuffer mutex_name = to_wide("Local\\Corvane_SingleInstance_Mutex_v1_" + desktop);
  const WideBuffer event_name = to_wide("Local\\Corvane_ShowWindow_Event_v1_" + desktop);
  // Objects another user made under these names are not this user's instance: the
  // launch runs without a guard rather than signal or wait for them.
  win32::NamedObject made_mutex = win32::create_user_mutex(win32::wide_ptr(mutex_name));
  if (std::holds_alternative<win32::ForeignObject>(made_mutex))
    return make_error(kForeignGuardText);
  if (const DWORD* error = std::get_if<DWORD>(&made_mutex))
    return make_error(format("CreateMutexW failed with OS error {}", *error));
  auto& mutex_object = std::get<win32::CreatedObject>(made_mutex);
  // The handle is closed before signalling, so this short-lived launch does not keep the first
  // instance's mutex alive.
  if (mutex_object.existed) {
    mutex_object.handle.reset();
    signal_first_instance(event_name);
    return Secondary{};
  }
  win32::UniqueHandle mutex = std::move(mutex_object.handle);

  win32::NamedObject made_show =
      win32::create_user_event(win32::wide_ptr(event_name), /*manual_reset=*/false);
  // If this fails, the mutex handle is closed on return, and the desktop is left without a guard.
  if (std::holds_alternative<win32::ForeignObject>(made_show)) return make_error(kForeignGuardText);
  if (const DWORD* error = std::get_if<DWORD>(&made_show))
    return make_error(format("CreateEventW(show) failed with OS error {}", *error));
  win32::UniqueHandle show = std::move(std::get<win32::CreatedObject>(made_show).handle);
  // Manual reset: once set, it stays signalled, so the watcher sees it however late it next waits.
  win32::UniqueHandle stop(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  if (!stop)
    return make_error(format("CreateEventW(stop) failed with OS error {}", GetLastError()));
  return SingleInstanceGuard(std::move(mutex), std::move(show), std::move(stop));
}

bool SingleInstanceGuard::start_watcher(std::function<void()> on_show) {
  const HANDLE handles[2] = {show_event_.get(), stop_event_.get()};
  try {
    // The raw handles are copied into the thread; they stay valid because release joins the thread
    // before it closes them.
    watcher_ = std::thread([handles, on_show = std::move(on_show)] {
      set_current_thread_name("corvane-show-watcher");
      for (;;) {
        const DWORD result = WaitForMultipleObjects(2, handles, FALSE, INFINITE);
        // Index 0 is the auto-reset show event, so several signals before the thread wakes give a
        // single on_show call.
        if (result != WAIT_OBJECT_0) return;  // stop event, or a failed wait
        if (on_show) on_show();
      }
    });
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

// This guard's own watcher is stopped and its handles closed first; the moved thread then keeps
// waiting on the same handles, which now live here.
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

/*
 * Adapts each start-up step of the platform interface to Windows calls and to the shared start-up
 * and daemon functions. The Win32* adapter classes take ownership of the single-instance guard,
 * the machine hardware lock and the request watcher, so each of those objects lives exactly as
 * long as the pointer handed back to start-up. The only state is portable_: set_portable_mode
 * writes it, and settings() and window_system() copy it into the callbacks they build. Those
 * callbacks therefore carry the value it had when they were made. register_console_handler stores
 * the shutdown hook before it installs console_ctrl_routine.
 */
#include "startup/win32/win32_system.h"

#include <windows.h>

#include "startup/win32/hardware_lock.h"
#include "config/config_file.h"
#include "config/log_file.h"
#include "config/portable_mode.h"
#include "core/panic.h"
#include "daemon/live_daemon_hardware.h"
#include "daemon/daemon_io.h"
#include "daemon/daemon_startup.h"
#include "hardware/hardware_controller.h"
#include "hardware/hardware_services.h"
#include "platform/child_registry.h"
#include "platform/environment.h"
#include "platform/file_system.h"
#include "platform/registry.h"
#include "platform/win32/unique_handle.h"
#include "startup/autostart.h"
#include "startup/daemon_exit_wait.h"
#include "startup/main_window_run.h"
#include "startup/one_shot.h"
#include "startup/portable_decision.h"
#include "startup/restore_hooks.h"
#include "startup/win32/instance_requests.h"
#include "startup/win32/single_instance_guard.h"
#include "startup/win32/std_console.h"
#include "startup/win32/window_system.h"

namespace corvane {
namespace {

// Keeps the SingleInstanceGuard, moved in, for as long as the adapter lives, and passes the
// watcher request straight to it.
class Win32InstanceGuard final : public InstanceGuard {
 public:
  explicit Win32InstanceGuard(SingleInstanceGuard guard) : guard_(std::move(guard)) {}
  bool start_watcher(std::function<void()> on_show) override {
    return guard_.start_watcher(std::move(on_show));
  }

 private:
  SingleInstanceGuard guard_;
};

// Has no methods of its own: it only keeps the MachineHardwareLock alive while start-up holds the
// returned pointer.
class Win32HardwareLock final : public HardwareLock {
 public:
  explicit Win32HardwareLock(MachineHardwareLock lock) : lock_(std::move(lock)) {}

 private:
  MachineHardwareLock lock_;
};

// Keeps the started InstanceRequestWatcher alive for as long as start-up holds this adapter.
class Win32RequestWatcher final : public RequestWatcher {
 public:
  explicit Win32RequestWatcher(std::unique_ptr<InstanceRequestWatcher> watcher)
      : watcher_(std::move(watcher)) {}

 private:
  std::unique_ptr<InstanceRequestWatcher> watcher_;
};

// The console routine runs on a thread the system creates. For close, log-off and
// shutdown the process is ended as soon as it returns, so it waits (bounded) for the
// daemon's shutdown, which puts stock values back.
BOOL WINAPI console_ctrl_routine(DWORD type) { return run_console_control(type) ? TRUE : FALSE; }

// The lock as start-up sees it: who holds it in the words of the log and the window.
HardwareLockOutcome hardware_lock_outcome(MachineHardwareLock::Outcome lock) {
  // Another user takes precedence over one-shot when the reason is chosen. For example, a lock
  // held by another user's one-shot run is reported with kHardwareLockForeignText, while still
  // carrying one_shot.
  if (const auto* held = std::get_if<MachineHardwareLock::Held>(&lock)) {
    const char* reason = held->other_user ? kHardwareLockForeignText
                         : held->one_shot ? kHardwareLockOneShotText
                                          : kHardwareLockHeldText;
    return HardwareLockHeld{held->other_user, reason, held->one_shot};
  }
  // An error from the lock is passed on unchanged, moved out of the outcome.
  if (auto* error = std::get_if<Error>(&lock)) return std::move(*error);
  // What is left is taken as the lock itself and moved into the adapter.
  return std::unique_ptr<HardwareLock>(
      std::make_unique<Win32HardwareLock>(std::move(std::get<MachineHardwareLock>(lock))));
}

}  // namespace

bool Win32System::portable_file_beside_executable() {
  return decide_portable(false, system_environment(), system_file_system());
}

void Win32System::set_portable_mode(bool portable) {
  // Kept here as well, because settings() and window_system() read portable_ to build their
  // callbacks.
  portable_ = portable;
  corvane::set_portable_mode(portable);
}

// The result is ignored: without a parent console, the process simply stays without one.
void Win32System::attach_parent_console() { AttachConsole(ATTACH_PARENT_PROCESS); }

AppConfig Win32System::load_config() { return corvane::load_config(); }

Result<std::optional<std::string>> Win32System::keep_rejected_config() {
  return corvane::keep_rejected_config();
}

int Win32System::run_safe_stock(const AppConfig& config) {
  // The console lives only for the run; the same holds for run_probe, print_out and print_error,
  // which each make their own.
  StdConsole console;
  return corvane::run_safe_stock(config, console);
}

int Win32System::run_probe(const AppConfig& config) {
  StdConsole console;
  return corvane::run_probe(config, console);
}

void Win32System::wait_for_process(std::uint32_t pid, std::uint32_t timeout_ms) {
  // Only SYNCHRONIZE is asked for. A process that is gone or cannot be opened returns at once, and
  // the wait's result is not examined, so an exit and a timeout look the same to the caller.
  win32::UniqueHandle process(OpenProcess(SYNCHRONIZE, FALSE, pid));
  if (process) WaitForSingleObject(process.get(), timeout_ms);
}

std::string Win32System::desktop_name() { return current_desktop_name(); }

GuardOutcome Win32System::acquire_guard(const std::string& desktop) {
  auto outcome = SingleInstanceGuard::acquire(desktop);
  if (std::holds_alternative<SingleInstanceGuard::Secondary>(outcome)) return GuardSecondary{};
  if (auto* error = std::get_if<Error>(&outcome)) return *error;
  return std::unique_ptr<InstanceGuard>(
      std::make_unique<Win32InstanceGuard>(std::move(std::get<SingleInstanceGuard>(outcome))));
}

HardwareLockOutcome Win32System::acquire_hardware_lock(LockHolder holder) {
  // Acquiring is a wait of zero milliseconds, that is a single attempt.
  return wait_for_hardware_lock(holder, std::chrono::milliseconds(0));
}

HardwareLockOutcome Win32System::wait_for_hardware_lock(LockHolder holder,
                                                        std::chrono::milliseconds wait) {
  // LockHolder::OneShot maps to Holder::OneShot and any other holder to Holder::Instance. The wait
  // is passed in milliseconds, so 1500 ms becomes a DWORD of 1500.
  return hardware_lock_outcome(MachineHardwareLock::acquire(
      holder == LockHolder::OneShot ? MachineHardwareLock::Holder::OneShot
                                    : MachineHardwareLock::Holder::Instance,
      static_cast<DWORD>(wait.count())));
}

StockResetAnswer Win32System::ask_stock_reset(std::chrono::milliseconds wait) {
  return corvane::ask_stock_reset(wait);
}

std::optional<std::string> Win32System::run_boot_recovery(
    const AppConfig& config, const std::function<bool()>& record_simulation) {
  // The controller puts back what the snapshot says is still applied as it is built, and
  // has applied nothing itself when it goes.
  HardwareController controller(config, system_hardware_services());
  // No note unless the controller forced simulation.
  if (!controller.boot_recovery_forced_simulation()) return std::nullopt;
  // The recovery marker is released only when record_simulation reports true; the release result
  // is ignored.
  if (record_simulation()) (void)controller.release_recovery_marker();
  // Falls back to kDetectedUncleanExitNote when the controller gives no note of its own.
  return controller.info().boot_recovery_note.value_or(kDetectedUncleanExitNote);
}

Result<std::unique_ptr<RequestWatcher>> Win32System::watch_requests(
    bool hardware_owner, std::function<void(ShowRequest)> forward) {
  auto watcher = InstanceRequestWatcher::start(hardware_owner, std::move(forward));
  // The watcher's error is turned into this function's error result.
  if (!watcher) return make_error(watcher.error());
  return std::unique_ptr<RequestWatcher>(
      std::make_unique<Win32RequestWatcher>(std::move(watcher).value()));
}

void Win32System::write_log(bool truncate, std::string_view message) {
  write_log_line(truncate, message);
}

SettingsServices Win32System::settings() {
  SettingsServices settings;
  // Copied so the lambdas capture a bool, not this. They stay usable after this object is gone,
  // and a later set_portable_mode does not change settings already handed out.
  const bool portable = portable_;
  settings.save_config = [](const AppConfig& config) { return corvane::save_config(config); };
  settings.enable_autostart = [portable] {
    return enable_autostart(system_registry(), system_environment(), portable);
  };
  settings.disable_autostart = [] { return disable_autostart(system_registry()); };
  settings.query_autostart = [portable] {
    return query_autostart_status(system_registry(), system_environment(), portable);
  };
  return settings;
}

AppCreationSystem Win32System::window_system() {
  return win32_window_system(settings(), portable_);
}

void Win32System::install_panic_hook() {
  (void)install_default_config_panic_hook(system_hardware_services);
  // A lambda without captures converts to the plain function pointer the filter needs.
  SetUnhandledExceptionFilter([](EXCEPTION_POINTERS*) -> LONG {
    run_panic_hook_once("unhandled exception");
    // After the hook, the exception goes on to the next handler instead of being treated as
    // handled.
    return EXCEPTION_CONTINUE_SEARCH;
  });
}

std::unique_ptr<DaemonHardware> Win32System::build_hardware(const AppConfig& config,
                                                            bool read_only) {
  // read_only chooses the controller's access: true gives ControllerAccess::ReadOnly.
  return make_system_daemon_hardware(
      config, read_only ? ControllerAccess::ReadOnly : ControllerAccess::ReadWrite);
}

DaemonHandle Win32System::start_daemon(AppConfig& config, std::unique_ptr<DaemonHardware> hardware,
                                       RepaintHandle repaint,
                                       std::optional<ReadOnlyInstance> read_only) {
  DaemonIo io = system_daemon_io();
  // A read-only instance wraps the system's daemon IO, and its contents are moved in.
  if (read_only) io = read_only_daemon_io(std::move(io), std::move(*read_only));
  return corvane::start_daemon(config, std::move(hardware), std::move(repaint), std::move(io));
}

void Win32System::register_console_handler(Sender<DaemonCommand> commands) {
  // The command sender is captured by copy, so the hook does not depend on the caller's sender.
  store_console_shutdown_hook([commands] {
    // For close, log-off and shutdown the process ends as soon as the routine returns, so
    // wait (bounded) for the daemon's restore.
    (void)shutdown_daemon_bounded(commands, std::chrono::milliseconds(4000));
    // Child processes are ended after the bounded wait, whatever the wait returned.
    corvane::end_child_processes();
  });
  // TRUE adds the routine to the process's console handlers.
  SetConsoleCtrlHandler(console_ctrl_routine, TRUE);
}

Status Win32System::run_window(WindowLaunch launch, DaemonHandle daemon, AppConfig config) {
  // window_system() is built at this point, so the window gets the portable_ value current when
  // run_window is called.
  return run_main_window(std::move(launch), std::move(daemon), std::move(config), window_system());
}

void Win32System::print_out(std::string_view text) {
  StdConsole console;
  console.out(text);
}

void Win32System::print_error(std::string_view text) {
  StdConsole console;
  console.err(text);
}

// The result of ending the children is discarded.
void Win32System::end_child_processes() { (void)corvane::end_child_processes(); }

}  // namespace corvane

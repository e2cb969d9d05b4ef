#pragma once
// What start-up asks of the system, one call per step, so that the order of start-up,
// its conditional saves, the log's truncate or append and the exit status can be checked
// without Windows. The Windows implementation (startup/win32/win32_system.h) also hands
// the window the system parts it needs.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "app/settings_services.h"
#include "app/show_request.h"
#include "app/window_launch.h"
#include "config/app_config.h"
#include "config/autostart_status.h"
#include "core/channel.h"
#include "core/repaint_handle.h"
#include "core/result.h"
#include "daemon/daemon_command.h"
#include "daemon/daemon_handle.h"
#include "daemon/daemon_hardware.h"
#include "daemon/daemon_io.h"
#include "startup/launch_options.h"
#include "startup/one_shot.h"
#include "ui/host/window_host.h"

namespace corvane {

// The single-instance guard of the first instance; releasing it stops its watcher.
class InstanceGuard {
 public:
  virtual ~InstanceGuard() = default;
  // Starts the show watcher: on_show runs on its thread for every signal. False when the
  // thread could not be started.
  virtual bool start_watcher(std::function<void()> on_show) = 0;
};

// The machine-wide lock of the instance whose daemon may write hardware; releasing it
// lets another instance take it at its next start.
class HardwareLock {
 public:
  virtual ~HardwareLock() = default;
};

// The lock is taken. `reason` says by whom. With `other_user` it belongs to another user
// (their instance, or an object another user made first): no instance of this user holds
// it, so this user's own boot recovery still runs. With `one_shot` this user's one-shot run
// (`--safe-stock`) holds it, which lets it go by itself within seconds.
struct HardwareLockHeld {
  bool other_user = false;
  std::string reason;
  bool one_shot = false;
};
// The lock, held elsewhere, or why it could not be made.
using HardwareLockOutcome = std::variant<std::unique_ptr<HardwareLock>, HardwareLockHeld, Error>;

// Who takes the lock: the window's instance, for its whole run, or a one-shot run for the
// time of its restore, which says so meanwhile (an instance starting then waits for it).
enum class LockHolder { Instance, OneShot };

// How long a starting instance (or a second one-shot run) waits for a one-shot run to let
// go of the lock before it runs read-only: the one-shot's restore takes about a second, at
// most a few seconds more when ryzenadj must answer.
inline constexpr std::chrono::milliseconds kOneShotLockWait{10000};

// Listens for the requests of other processes (quit; reset to stock for the lock's
// holder) until released.
class RequestWatcher {
 public:
  virtual ~RequestWatcher() = default;
};

struct GuardSecondary {};
using GuardOutcome = std::variant<std::unique_ptr<InstanceGuard>, GuardSecondary, Error>;

class StartupPlatform {
 public:
  virtual ~StartupPlatform() = default;

  virtual bool portable_file_beside_executable() = 0;
  virtual void set_portable_mode(bool portable) = 0;
  virtual void attach_parent_console() = 0;
  virtual AppConfig load_config() = 0;
  // Moves a config.json that load_config could not take aside (and logs it): the kept
  // name, none when there was nothing to keep, or why it could not be moved.
  virtual Result<std::optional<std::string>> keep_rejected_config() = 0;
  virtual int run_safe_stock(const AppConfig& config) = 0;
  virtual int run_probe(const AppConfig& config) = 0;
  // Waits at most `timeout_ms` for the process to end; returns at once when it cannot be
  // opened.
  virtual void wait_for_process(std::uint32_t pid, std::uint32_t timeout_ms) = 0;
  virtual std::string desktop_name() = 0;
  virtual GuardOutcome acquire_guard(const std::string& desktop) = 0;
  // Taken after the guard, and by `--safe-stock` for the time of its run.
  virtual HardwareLockOutcome acquire_hardware_lock(LockHolder holder) = 0;
  // Waits at most `wait` for the lock to be free and takes it for `holder`; what it found
  // when the wait ended otherwise.
  virtual HardwareLockOutcome wait_for_hardware_lock(LockHolder holder,
                                                     std::chrono::milliseconds wait) = 0;
  // Asks the instance holding the hardware lock to reset to stock and waits at most
  // `wait` for its answer (`--safe-stock` beside a running instance).
  virtual StockResetAnswer ask_stock_reset(std::chrono::milliseconds wait) = 0;
  // This user's boot recovery on its own (the lock belongs to another user): puts back
  // what an unclean end of this user's last run left applied. The recovery's note when it
  // ran, none when there was nothing to put back. When it ran, `record_simulation` forces
  // Simulation and saves it; only when that is on disk (true) does the recovery's marker
  // leave the snapshot.
  virtual std::optional<std::string> run_boot_recovery(
      const AppConfig& config, const std::function<bool()>& record_simulation) = 0;
  // Starts listening for other processes' requests: quit, and with `hardware_owner` reset
  // to stock. `forward` runs on the listener's thread. None when it cannot listen; the
  // error says why.
  virtual Result<std::unique_ptr<RequestWatcher>> watch_requests(
      bool hardware_owner, std::function<void(ShowRequest)> forward) = 0;
  virtual void write_log(bool truncate, std::string_view message) = 0;
  // config.json and the autostart entry, for the mode set_portable_mode chose.
  virtual SettingsServices settings() = 0;
  virtual void install_panic_hook() = 0;
  // Read-only: no boot recovery and no hardware or snapshot write.
  virtual std::unique_ptr<DaemonHardware> build_hardware(const AppConfig& config,
                                                         bool read_only) = 0;
  // Read-only, the daemon stays in Simulation and writes no state file.
  virtual DaemonHandle start_daemon(AppConfig& config, std::unique_ptr<DaemonHardware> hardware,
                                    RepaintHandle repaint,
                                    std::optional<ReadOnlyInstance> read_only) = 0;
  // Stores the console shutdown hook (sending Shutdown) and registers the routine.
  virtual void register_console_handler(Sender<DaemonCommand> commands) = 0;
  // Runs the window until it closes; the callback builds the application object.
  virtual Status run_window(WindowLaunch launch, DaemonHandle daemon, AppConfig config) = 0;
  virtual void print_out(std::string_view text) = 0;
  virtual void print_error(std::string_view text) = 0;
  // Ends and reaps every child process still running, with a bounded wait; no child is
  // started afterwards.
  virtual void end_child_processes() = 0;
};

// The whole start-up of corvane.exe; returns the exit status. Whichever way it ends
// (one-shot run, second instance, window closed or failed), the child processes still
// running are ended last.
int run_program(const LaunchOptions& options, StartupPlatform& platform);

// "Some(42)" / "None", as the start line writes the awaited process.
std::string wait_pid_text(const std::optional<std::uint32_t>& pid);

// The window's options: title, size, minimum size, no system decorations, the icon.
WindowOptions main_window_options(bool visible);

}  // namespace corvane

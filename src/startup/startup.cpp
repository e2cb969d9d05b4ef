#include "startup/startup_platform.h"

#include "config/config_file.h"
#include "core/text_format.h"
#include "daemon/watchdog_settlement.h"
#include "tray/app_icon.h"

namespace corvane {

std::string wait_pid_text(const std::optional<std::uint32_t>& pid) {
  return pid ? format("Some({})", *pid) : std::string("None");
}

WindowOptions main_window_options(bool visible) {
  WindowOptions options;
  options.title = "Corvane — Adaptive Undervolt & Thermal Control";
  options.app_name = "Corvane";
  options.inner_size = kMainWindowSize;
  options.min_inner_size = WindowSize{880.0f, 560.0f};
  options.resizable = true;
  options.decorations = false;
  options.visible = visible;
  options.icon = to_rgba_image(make_app_icon());
  return options;
}

namespace {

// On the first run of an installed copy: make sure Windows starts the program, then
// remember that it was done. Nothing is saved when the registry could not be read or
// written, so the next start tries again.
void first_run_autostart(AppConfig& config, const SettingsServices& settings) {
  auto status = settings.query_autostart();
  if (!status) return;
  if (status->is<AutostartStatus::PathNeedsRefresh>() || status->is<AutostartStatus::Disabled>()) {
    if (!settings.enable_autostart()) return;
  }
  config.system.autostart_with_windows = true;
  config.system.first_run_completed = true;
  (void)settings.save_config(config);
}

class PlatformConsole final : public ConsoleWriter {
 public:
  explicit PlatformConsole(StartupPlatform& platform) : platform_(platform) {}
  void out(std::string_view text) override { platform_.print_out(text); }
  void err(std::string_view text) override { platform_.print_error(text); }

 private:
  StartupPlatform& platform_;
};

// --safe-stock. Without a running instance it restores the machine itself, holding the
// hardware lock meanwhile; beside one it asks that instance, which would otherwise put its
// values back within one cycle (and whose watchdog records are its own to mark).
int safe_stock(const AppConfig& config, StartupPlatform& platform) {
  HardwareLockOutcome lock = platform.acquire_hardware_lock(LockHolder::OneShot);
  // Another one-shot run holds it for the seconds of its restore: wait for it, as an
  // instance does, and restore once it is done (no instance runs to be asked).
  if (const auto* held = std::get_if<HardwareLockHeld>(&lock); held && held->one_shot)
    lock = platform.wait_for_hardware_lock(LockHolder::OneShot, kOneShotLockWait);
  const auto* held = std::get_if<HardwareLockHeld>(&lock);
  if (!held) return platform.run_safe_stock(config);
  PlatformConsole console(platform);
  if (held->other_user) {
    console.err(kOtherUsersInstanceText);
    return 1;
  }
  const StockResetAnswer answer = platform.ask_stock_reset(kStockResetAnswerWait);
  // Still a one-shot's after the wait, and no instance to ask: that run has not ended.
  // (Two runs waiting beside an instance see each other's marks; the instance answers.)
  if (held->one_shot && answer == StockResetAnswer::Unreachable) {
    console.err(kOtherRestoreRunningText);
    return kStockNotKnownBackStatus;
  }
  return report_stock_reset(answer, console);
}

// A portable copy never registers itself, but until its user has chosen, its "Start with
// Windows" box shows what the registry holds for this very copy (a query error reads as
// not registered), so that the box and the status line agree.
void portable_autostart_wish(AppConfig& config, const SettingsServices& settings) {
  auto status = settings.query_autostart();
  config.system.autostart_with_windows =
      status && (status->is<AutostartStatus::Enabled>() ||
                 status->is<AutostartStatus::BlockedByTaskManager>());
}

int run_steps(const LaunchOptions& options, StartupPlatform& platform) {
  const bool portable = options.portable || platform.portable_file_beside_executable();
  platform.set_portable_mode(portable);
  const SettingsServices settings = platform.settings();
  if (options.probe || options.safe_stock) platform.attach_parent_console();

  AppConfig config = platform.load_config();

  if (options.safe_stock) return safe_stock(config, platform);
  if (options.probe) return platform.run_probe(config);

  if (options.wait_pid && *options.wait_pid != 0)
    platform.wait_for_process(*options.wait_pid, 5000);

  const std::string desktop = platform.desktop_name();
  GuardOutcome outcome = platform.acquire_guard(desktop);
  if (std::holds_alternative<GuardSecondary>(outcome) && options.wait_pid &&
      *options.wait_pid != 0) {
    // An elevated relaunch whose old instance is still quitting: wait for it a while
    // longer and try again, so that the relaunch does not give up and leave nothing running.
    platform.wait_for_process(*options.wait_pid, 30000);
    outcome = platform.acquire_guard(desktop);
  }
  if (std::holds_alternative<GuardSecondary>(outcome)) {
    platform.write_log(
        false,
        format("Secondary launch signaled primary instance on desktop='{}' and exited.", desktop));
    return 0;
  }
  std::unique_ptr<InstanceGuard> guard;
  if (auto* owned = std::get_if<std::unique_ptr<InstanceGuard>>(&outcome))
    guard = std::move(*owned);

  // The hardware and its state files (settings, snapshot, watchdog state, log) are the
  // machine's: only the instance holding the machine-wide lock writes them. Any other
  // instance (on another desktop, of another user) runs read-only in Simulation and leaves
  // them alone, even the log, which it only appends to. The lock is held until start-up
  // returns, after the daemon has ended.
  HardwareLockOutcome hardware_lock = platform.acquire_hardware_lock(LockHolder::Instance);
  // A one-shot run (`--safe-stock`) lets go of it within seconds: wait for it, rather than
  // run read-only for the whole session because it was started a moment too early.
  if (const auto* held = std::get_if<HardwareLockHeld>(&hardware_lock); held && held->one_shot)
    hardware_lock = platform.wait_for_hardware_lock(LockHolder::Instance, kOneShotLockWait);
  std::optional<std::string> read_only;
  bool other_users_lock = false;
  if (const auto* held = std::get_if<HardwareLockHeld>(&hardware_lock)) {
    read_only = held->reason;
    other_users_lock = held->other_user;
  } else if (const auto* error = std::get_if<Error>(&hardware_lock)) {
    read_only = error->text;
  }
  const bool truncate_log = !read_only;
  if (auto* error = std::get_if<Error>(&outcome)) {
    platform.write_log(
        truncate_log,
        format("SingleInstanceGuard::acquire error on desktop='{}': {}", desktop, error->text));
  } else {
    platform.write_log(truncate_log,
                       format("Primary start: desktop='{}', minimized={}, wait_pid={}", desktop,
                              bool_text(options.start_minimized), wait_pid_text(options.wait_pid)));
  }
  if (read_only) platform.write_log(false, format("Read-only instance: {}", *read_only));
  // A config.json that could not be read goes aside now, before anything saves, and the
  // log and the window say where it went. A read-only instance leaves it to the lock holder.
  std::optional<std::string> config_notice;
  if (!read_only) config_notice = rejected_config_notice(platform.keep_rejected_config());

  // A read-only instance writes no setting; the first run is the lock holder's to finish.
  if (!config.system.first_run_completed) {
    if (portable) {
      portable_autostart_wish(config, settings);
    } else if (!read_only) {
      first_run_autostart(config, settings);
    }
  }

  std::optional<std::string> recovery_note;
  if (other_users_lock) {
    // Another user's lock says nothing about this user's last run: what an unclean end of
    // it left applied is put back now, as the holder of the lock would have done. These
    // are the only writes of a read-only instance, and its window names them.
    recovery_note = platform.run_boot_recovery(config, [&config, &settings] {
      return !force_simulation(config, settings.save_config).has_value();
    });
    if (recovery_note) platform.write_log(false, format("Boot recovery: {}", *recovery_note));
  }
  // A read-only instance has nothing to put back, and a restore of its own would undo the
  // other instance's values and clear its snapshot.
  if (!read_only) platform.install_panic_hook();
  RepaintHandle repaint;

  // The daemon: controller, first sample, controller state, boot check, shared status
  // and the thread. Forced Simulation is saved inside (never by a read-only instance).
  std::optional<ReadOnlyInstance> read_only_instance;
  if (read_only) read_only_instance = ReadOnlyInstance{*read_only, other_users_lock, recovery_note};
  DaemonHandle daemon =
      platform.start_daemon(config, platform.build_hardware(config, read_only.has_value()), repaint,
                            std::move(read_only_instance));

  auto [show_sender, show_receiver] = make_channel<ShowRequest>();
  if (guard) {
    const bool started = guard->start_watcher([sender = show_sender, repaint]() {
      (void)sender.send(ShowRequest{});
      repaint.raise_window();
    });
    (void)started;  // without a watcher later launches cannot raise the window
  }
  // Quit (the installer) and, for the lock's holder, reset to stock (`--safe-stock`):
  // carried out by the window like the tray's commands, in its next frame.
  std::unique_ptr<RequestWatcher> requests;
  auto watching =
      platform.watch_requests(!read_only, [sender = show_sender, repaint](ShowRequest request) {
        (void)sender.send(std::move(request));
        repaint.request_repaint();
      });
  if (watching) {
    requests = std::move(watching).value();
  } else {
    platform.write_log(false,
                       format("Requests of other processes are not heard: {}", watching.error()));
  }
  show_sender.reset();  // the watchers hold their own copies

  auto shutdown = std::make_shared<std::atomic<bool>>(false);
  platform.register_console_handler(daemon.sender());

  WindowLaunch launch;
  launch.start_hidden = start_hidden(options);
  launch.options = main_window_options(!launch.start_hidden);
  launch.screenshot_dir = options.screenshot_dir;
  launch.repaint = repaint;
  launch.show_requests = std::move(show_receiver);
  launch.shutdown = shutdown;
  launch.read_only = read_only.has_value();
  launch.initial_notice = config_notice;

  const Status ran = platform.run_window(std::move(launch), std::move(daemon), std::move(config));
  if (!ran) {
    platform.write_log(false, format("Window run failed: {}", ran.error()));
    platform.print_error(format("Error: {}\n", ran.error()));
  }
  requests.reset();  // stops listening
  guard.reset();     // stops the show watcher and frees the named objects
  return ran ? 0 : 1;
}

}  // namespace

int run_program(const LaunchOptions& options, StartupPlatform& platform) {
  const int status = run_steps(options, platform);
  // A child still running (a PowerShell query that hangs) would outlive the program and
  // keep open what it inherited; the children's jobs are only the second guard.
  platform.end_child_processes();
  return status;
}

}  // namespace corvane

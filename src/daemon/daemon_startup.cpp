#include "daemon/daemon_startup.h"

#include <system_error>

#include "core/panic.h"
#include "core/text_format.h"
#include "daemon/daemon_event_texts.h"
#include "daemon/telemetry_sample.h"
#include "daemon/daemon_thread.h"
#include "daemon/watchdog_boot_check.h"

namespace corvane {
namespace {

// The reason reaches the log first: the save may fail, and a run that is killed soon
// after must still leave a trace of what its start found.
void force_simulation(AppConfig& config, const DaemonIo& io, std::string_view reason) {
  if (io.log_line) io.log_line(reason);
  config.tuning.control_mode = ControlMode::Simulation;
  if (io.save_config) (void)io.save_config(config);
}

void save_boot_check(const DaemonState& state, const DaemonIo& io) {
  if (!io.save_watchdog) return;
  WatchdogDiskState image = watchdog_disk_state(state);
  image.saved_at_unix = io.clock->unix_seconds_or_zero();
  if (const Status saved = io.save_watchdog(image); !saved && io.log_line) {
    io.log_line(
        format("watchdog_state.json could not be saved after the boot check: {}", saved.error()));
  }
}

}  // namespace

PreparedDaemon prepare_daemon(AppConfig& config, DaemonHardware& hardware, const DaemonIo& io) {
  // Read-only: Simulation for this run only; the configuration on disk is not this
  // instance's to change.
  if (io.read_only) config.tuning.control_mode = ControlMode::Simulation;
  HardwareInfo info = hardware.info();
  if (hardware.boot_recovery_forced_simulation()) {
    force_simulation(config, io,
                     format("Boot recovery at start: {}",
                            info.boot_recovery_note.value_or("stock values restored; Simulation "
                                                             "mode forced.")));
  }

  const TuningConfig& tuning = config.tuning;
  const TelemetryReading reading = hardware.read_telemetry();
  TelemetrySample first = sample_telemetry(reading, tuning.control_mode, tuning.policy,
                                           tuning.target_cpu_temp_c, tuning.target_gpu_temp_c);

  PreparedDaemon out{DaemonState::create(config, info, reading), SharedState::initial()};
  // The watchdog's records belong to the instance that writes hardware: a read-only one
  // neither checks nor counts them.
  bool dirty_exit = false;
  std::optional<std::string> damaged_event;
  if (!io.read_only) {
    const WatchdogFileRead file = io.read_watchdog ? io.read_watchdog() : WatchdogFileRead{};
    const BootCheckResult check =
        watchdog_boot_check(file, out.state.cpu_domain, out.state.gpu_domain, config);
    dirty_exit = check.dirty_exit;
    out.state.watchdog_lock_note = check.lock_note;
    if (dirty_exit)
      force_simulation(config, io, format("Watchdog at start: {}", kDirtyExitEventText));
    if (file.damage) {
      if (io.log_line) io.log_line(damaged_watchdog_log_line(file));
      damaged_event = damaged_watchdog_event_text(file);
    }
    // The outcome reaches the file now: a run killed before the daemon's first save of
    // its own must not leave the old file to be counted again from the same count.
    if (check.write_now) save_boot_check(out.state, io);
  }

  // The start-up entries are stamped with the first sample's time, not a fresh reading.
  SharedState& shared = out.shared;
  const std::string time = first.time_label;
  shared.events.push_back(
      {time, "DAEMON",
       daemon_initialized_text(config.tuning.control_mode, info.cpu_name, info.gpu_name), false});
  if (info.boot_recovery_note)
    shared.events.push_back({time, "RECOVERY", *info.boot_recovery_note, true});
  if (damaged_event) shared.events.push_back({time, "WATCHDOG", std::move(*damaged_event), true});
  if (dirty_exit) shared.events.push_back({time, "WATCHDOG", kDirtyExitEventText, true});
  if (io.read_only) {
    // What this user's own boot recovery put back before the daemon started (another
    // user's lock): the window hears of it like of any boot recovery.
    const ReadOnlyInstance& read_only = *io.read_only;
    if (read_only.recovery_note)
      shared.events.push_back({time, "RECOVERY", *read_only.recovery_note, true});
    shared.events.push_back({time, "HARDWARE",
                             read_only_instance_text(read_only.reason, read_only.own_boot_recovery),
                             true});
    shared.read_only_reason = io.read_only->reason;
  }
  shared.hardware = std::move(info);
  shared.latest = first;
  shared.history.push_back(std::move(first));
  return out;
}

DaemonHandle start_daemon(AppConfig& config, std::unique_ptr<DaemonHardware> hardware,
                          RepaintHandle repaint, DaemonIo io) {
  PreparedDaemon prepared = prepare_daemon(config, *hardware, io);
  SharedStatus shared = make_shared_status(std::move(prepared.shared));
  auto [sender, receiver] = make_channel<DaemonCommand>();
  std::thread thread;
  try {
    thread = spawn_daemon_thread(DaemonThreadParts{std::move(hardware), std::move(prepared.state),
                                                   config, shared, std::move(receiver),
                                                   std::move(repaint), std::move(io)});
  } catch (const std::system_error& e) {
    panic(format("failed to spawn corvane-daemon thread: {}", e.what()));
  }
  return DaemonHandle(std::move(sender), std::move(shared), std::move(thread));
}

}  // namespace corvane

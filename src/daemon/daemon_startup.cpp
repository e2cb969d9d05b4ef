#include "daemon/daemon_startup.h"

#include <system_error>

#include "core/panic.h"
#include "core/text_format.h"
#include "daemon/daemon_event_texts.h"
#include "daemon/telemetry_sample.h"
#include "daemon/daemon_thread.h"
#include "daemon/watchdog_boot_check.h"
#include "daemon/watchdog_settlement.h"

namespace corvane {

PreparedDaemon prepare_daemon(AppConfig& config, DaemonHardware& hardware, const DaemonIo& io) {
  HardwareInfo info = hardware.info();
  std::optional<std::string> recovery_reason;
  if (hardware.boot_recovery_forced_simulation()) {
    recovery_reason =
        format("Boot recovery at start: {}",
               info.boot_recovery_note.value_or("stock values restored; Simulation mode forced."));
  }
  // Read-only: Simulation for this run only; the configuration on disk is not this
  // instance's to change.
  if (io.read_only) {
    config.tuning.control_mode = ControlMode::Simulation;
    if (recovery_reason && io.log_line) io.log_line(*recovery_reason);
  }

  const TelemetryReading reading = hardware.read_telemetry();
  PreparedDaemon out{DaemonState::create(config, info, reading), SharedState::initial()};
  // The watchdog's records belong to the instance that writes hardware: a read-only one
  // neither checks nor counts them. The settling forces Simulation for every reason, the
  // boot recovery's among them, before the first sample is taken in that mode.
  WatchdogFileRead file;
  WatchdogSettlement settled;
  if (!io.read_only) {
    if (io.read_watchdog) file = io.read_watchdog();
    if (file.damage && io.log_line) io.log_line(damaged_watchdog_log_line(file));
    WatchdogDiskState image = watchdog_disk_state(out.state);
    image.saved_at_unix = io.clock->unix_seconds_or_zero();
    settled = settle_watchdog_file(
        file, image, config, io,
        WatchdogSettleRun{"Watchdog at start", std::move(recovery_reason), false});
    out.state.cpu_domain = image.cpu;
    out.state.gpu_domain = image.gpu;
    out.state.watchdog_lock_note = image.lock_note;
    out.state.simulation_owed = image.simulation_owed;
    out.state.watchdog_file_unread = file.unread;
    // The forced Simulation is on disk: the recovery's marker may leave the snapshot.
    if (settled.simulation_recorded && hardware.boot_recovery_forced_simulation()) {
      (void)hardware.release_recovery_marker();
    }
  }

  const TuningConfig& tuning = config.tuning;
  TelemetrySample first = sample_telemetry(reading, tuning.control_mode, tuning.policy,
                                           tuning.target_cpu_temp_c, tuning.target_gpu_temp_c);

  // The start-up entries are stamped with the first sample's time, not a fresh reading.
  SharedState& shared = out.shared;
  const std::string time = first.time_label;
  const auto warn = [&](std::string category, std::string text) {
    shared.events.push_back({time, std::move(category), std::move(text), true});
  };
  shared.events.push_back(
      {time, "DAEMON",
       daemon_initialized_text(config.tuning.control_mode, info.cpu_name, info.gpu_name), false});
  if (info.boot_recovery_note) warn("RECOVERY", *info.boot_recovery_note);
  if (file.damage) warn("WATCHDOG", damaged_watchdog_event_text(file));
  if (settled.check.dirty_exit) warn("WATCHDOG", kDirtyExitEventText);
  if (settled.owed_before && !settled.check.dirty_exit && !info.boot_recovery_note)
    warn("WATCHDOG", kSimulationOwedText);
  if (settled.config_error) warn("WATCHDOG", config_unsaved_text(*settled.config_error));
  if (io.read_only) {
    // What this user's own boot recovery put back before the daemon started (another
    // user's lock): the window hears of it like of any boot recovery.
    const ReadOnlyInstance& read_only = *io.read_only;
    if (read_only.recovery_note) warn("RECOVERY", *read_only.recovery_note);
    warn("HARDWARE", read_only_instance_text(read_only.reason, read_only.own_boot_recovery));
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

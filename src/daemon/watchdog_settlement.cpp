/*
 * Settles watchdog_state.json at start: the boot check counts an unclean exit, every reason to
 * force Simulation is logged, config.json is saved with the forced mode, and the cleaned image is
 * saved last. A failed config save leaves Simulation owed in the image, so the file carries the
 * obligation to the next start. simulation_recorded ends true only once the forced mode is on
 * disk, in config.json or as owed in the watchdog file.
 */
#include "daemon/watchdog_settlement.h"

#include "core/text_format.h"

namespace corvane {

std::string config_unsaved_text(std::string_view error) {
  return format(
      "Simulation mode was forced, but config.json could not be saved ({}); every start forces "
      "it again until it can be.",
      error);
}

std::optional<std::string> force_simulation(
    AppConfig& config, const std::function<Status(const AppConfig&)>& save_config) {
  // The mode is set even when no saver is given; with no saver there is no error, so nothing
  // becomes owed.
  config.tuning.control_mode = ControlMode::Simulation;
  if (!save_config) return std::nullopt;
  const Status saved = save_config(config);
  if (saved) return std::nullopt;
  return saved.error();
}

WatchdogSettlement settle_watchdog_file(const WatchdogFileRead& file, WatchdogDiskState& image,
                                        AppConfig& config, const DaemonIo& io,
                                        const WatchdogSettleRun& run) {
  WatchdogSettlement out;
  const auto log = [&io](const std::string& line) {
    if (io.log_line) io.log_line(line);
  };

  // 1. Count.
  out.check = watchdog_boot_check(file, image.cpu, image.gpu, config);
  image.lock_note = out.check.lock_note;
  out.owed_before = file.state && file.state->simulation_owed;

  // 2. Force, each reason logged first.
  if (run.forced_by_caller) log(*run.forced_by_caller);
  if (out.check.dirty_exit) log(format("{}: {}", run.log_prefix, kDirtyExitEventText));
  // The owed reason is logged only when no other reason forces Simulation, so each start logs one
  // line for why it was forced.
  if (out.owed_before && !out.check.dirty_exit && !run.forced_by_caller) {
    log(format("{}: {}", run.log_prefix, kSimulationOwedText));
  }
  const bool forced = run.forced_by_caller || out.check.dirty_exit || out.owed_before;

  // 3. Settings.
  bool owed = out.owed_before;
  if (forced) {
    out.config_error = force_simulation(config, io.save_config);
    // Owed again only when this save failed: a failure leaves owed true and simulation_recorded
    // false until the watchdog save succeeds.
    owed = out.config_error.has_value();
    out.simulation_recorded = !owed;
    if (owed) log(format("{}: {}", run.log_prefix, config_unsaved_text(*out.config_error)));
  }
  image.simulation_owed = owed;

  // 4. The watchdog file, last.
  mark_clean(image);
  // An unread file is not saved over; the image keeps simulation_owed, but nothing is written.
  if (file.unread || !io.save_watchdog) return out;
  // For example, owed_before true with config.json now saved gives owed false, a change that must
  // reach the file.
  const bool changed = out.check.write_now || owed != out.owed_before;
  // A file that owed it before and is left as it is still owes it.
  if (forced && owed && !changed) out.simulation_recorded = true;
  if (!changed && !run.save_unchanged) return out;
  if (const Status saved = io.save_watchdog(image); !saved) {
    log(format("watchdog_state.json could not be saved after the boot check: {}", saved.error()));
  } else if (forced) {
    out.simulation_recorded = true;
  }
  return out;
}

}  // namespace corvane

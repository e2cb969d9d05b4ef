#include "daemon/safe_stock_watchdog.h"

#include "core/text_format.h"
#include "daemon/watchdog_settlement.h"

namespace corvane {

namespace {

constexpr std::string_view kLogPrefix = "Stock restore (--safe-stock)";

// A file that could not be taken, and what the next start makes of it.
std::string left_for_next_start_text(const WatchdogFileRead& file) {
  if (file.unread) {
    return format(
        "watchdog_state.json {}; it was left as it is for the next start, which counts what it "
        "records, and locks CPU and GPU undervolt at stock from it while it still cannot be read.",
        file.damage.value_or("could not be read"));
  }
  return format(
      "watchdog_state.json is damaged ({}); it was left as it is for the next start, which locks "
      "CPU and GPU undervolt at stock from it.",
      file.damage.value_or(""));
}

}  // namespace

StockRestoreSettlement settle_watchdog_after_stock_restore(AppConfig& config, const DaemonIo& io,
                                                           std::optional<std::string> recovery) {
  WatchdogFileRead file;
  if (io.read_watchdog) file = io.read_watchdog();
  StockRestoreSettlement out;
  // A file that could not be taken is the next start's to read again, or to keep aside and
  // to lock from.
  if (file.damage) out.left_for_next_start = left_for_next_start_text(file);
  if (file.damage || !file.state) {
    // A missing one is not made here. The recovery's forced Simulation needs neither.
    if (!recovery) return out;
    if (io.log_line) io.log_line(*recovery);
    if (const auto error = force_simulation(config, io.save_config)) {
      out.config_error = *error;
      if (io.log_line) io.log_line(format("{}: {}", kLogPrefix, config_unsaved_text(*error)));
    } else {
      out.simulation_recorded = true;
    }
    return out;
  }

  WatchdogDiskState image = *file.state;
  const WatchdogSettlement settled = settle_watchdog_file(
      file, image, config, io, WatchdogSettleRun{kLogPrefix, std::move(recovery), true});
  out.config_error = settled.config_error;
  out.simulation_recorded = settled.simulation_recorded;
  return out;
}

}  // namespace corvane

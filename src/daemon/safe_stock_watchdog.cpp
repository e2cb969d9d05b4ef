#include "daemon/safe_stock_watchdog.h"

#include "core/text_format.h"
#include "daemon/watchdog_settlement.h"

namespace corvane {

namespace {
constexpr std::string_view kLogPrefix = "Stock restore (--safe-stock)";
}  // namespace

StockRestoreSettlement settle_watchdog_after_stock_restore(AppConfig& config, const DaemonIo& io,
                                                           std::optional<std::string> recovery) {
  WatchdogFileRead file;
  if (io.read_watchdog) file = io.read_watchdog();
  StockRestoreSettlement out;
  if (!file.state) {
    // A damaged or unread file is the next start's to keep aside and to lock from; a
    // missing one is not made here. The recovery's forced Simulation needs neither.
    if (!recovery) return out;
    if (io.log_line) io.log_line(*recovery);
    if (const auto error = force_simulation(config, io.save_config)) {
      out.warning = config_unsaved_text(*error);
      if (io.log_line) io.log_line(format("{}: {}", kLogPrefix, *out.warning));
    } else {
      out.simulation_recorded = true;
    }
    return out;
  }

  WatchdogDiskState image = *file.state;
  const WatchdogSettlement settled = settle_watchdog_file(
      file, image, config, io, WatchdogSettleRun{kLogPrefix, std::move(recovery), true});
  if (settled.config_error) out.warning = config_unsaved_text(*settled.config_error);
  out.simulation_recorded = settled.simulation_recorded;
  return out;
}

}  // namespace corvane

#include "daemon/safe_stock_watchdog.h"

#include "core/text_format.h"
#include "daemon/watchdog_settlement.h"

namespace corvane {

namespace {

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

StockRestoreWatchdog settle_watchdog_after_stock_restore(AppConfig& config, const DaemonIo& io) {
  if (!io.read_watchdog) return {};
  const WatchdogFileRead file = io.read_watchdog();
  // A file that could not be taken is the next start's to read again, or to keep aside and
  // to lock from.
  if (file.damage) return {std::nullopt, left_for_next_start_text(file)};
  if (!file.state) return {};

  WatchdogDiskState image = *file.state;
  const WatchdogSettlement settled =
      settle_watchdog_file(file, image, config, io,
                           WatchdogSettleRun{"Stock restore (--safe-stock)", std::nullopt, true});
  return {settled.config_error, std::nullopt};
}

}  // namespace corvane

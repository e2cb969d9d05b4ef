#include "daemon/safe_stock_watchdog.h"

#include "daemon/watchdog_settlement.h"

namespace corvane {

SafeStockWatchdog settle_watchdog_after_stock_restore(AppConfig& config, const DaemonIo& io) {
  SafeStockWatchdog out;
  if (!io.read_watchdog) return out;
  const WatchdogFileRead file = io.read_watchdog();
  // A damaged file is the next start's to keep aside and to lock from.
  if (!file.state) return out;

  WatchdogDiskState image = *file.state;
  const WatchdogSettlement settled =
      settle_watchdog_file(file, image, config, io,
                           WatchdogSettleRun{"Stock restore (--safe-stock)", std::nullopt, true});
  out.dirty_exit = settled.check.dirty_exit;
  if (settled.config_error) out.warning = config_unsaved_text(*settled.config_error);
  return out;
}

}  // namespace corvane

#include "daemon/safe_stock_watchdog.h"

#include "daemon/watchdog_settlement.h"

namespace corvane {

std::optional<std::string> settle_watchdog_after_stock_restore(AppConfig& config,
                                                               const DaemonIo& io) {
  if (!io.read_watchdog) return std::nullopt;
  const WatchdogFileRead file = io.read_watchdog();
  // A damaged file is the next start's to keep aside and to lock from.
  if (!file.state) return std::nullopt;

  WatchdogDiskState image = *file.state;
  const WatchdogSettlement settled =
      settle_watchdog_file(file, image, config, io,
                           WatchdogSettleRun{"Stock restore (--safe-stock)", std::nullopt, true});
  if (!settled.config_error) return std::nullopt;
  return config_unsaved_text(*settled.config_error);
}

}  // namespace corvane

#include "daemon/safe_stock_watchdog.h"

#include "core/text_format.h"
#include "daemon/watchdog_boot_check.h"

namespace corvane {

bool settle_watchdog_after_stock_restore(AppConfig& config, const DaemonIo& io) {
  if (!io.read_watchdog) return false;
  const WatchdogFileRead file = io.read_watchdog();
  // A damaged file is the next start's to keep aside and to lock from.
  if (!file.state) return false;

  WatchdogDiskState image = *file.state;
  const ControlMode mode_before = config.tuning.control_mode;
  const BootCheckResult check = watchdog_boot_check(file, image.cpu, image.gpu, config);
  image.lock_note = check.lock_note;
  mark_clean(image);

  if (check.dirty_exit) {
    if (io.log_line) io.log_line(format("Stock restore (--safe-stock): {}", kDirtyExitEventText));
    if (config.tuning.control_mode != mode_before && io.save_config) (void)io.save_config(config);
  }
  if (io.save_watchdog) (void)io.save_watchdog(image);
  return check.dirty_exit;
}

}  // namespace corvane

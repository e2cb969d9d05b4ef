#pragma once
// The watchdog's part of a one-shot stock restore (--safe-stock), which runs without a
// daemon and may follow a crash during a probe (the uninstaller runs it after ending the
// program by force). Marking the file clean alone would erase that crash: it is counted
// first, as the boot check of the next start would have counted it.

#include <optional>
#include <string>

#include "config/app_config.h"
#include "daemon/daemon_io.h"

namespace corvane {

// What the one-shot makes of the watchdog file and of a boot recovery its controller ran.
struct StockRestoreSettlement {
  // What the one-shot reports as a warning: a forced Simulation that config.json could not
  // take (the file owes it, or the snapshot keeps its marker, so the next start forces it
  // again).
  std::optional<std::string> warning;
  // The forced Simulation is on disk: the controller may let go of the recovery's marker.
  bool simulation_recorded = false;
};

// Reads watchdog_state.json through io.read_watchdog. A file that was taken is settled
// as a start settles it (settle_watchdog_file: counted, Simulation forced and saved in
// config.json, the file marked clean and saved last), with `recovery` (the log line of a
// boot recovery the controller ran) as the caller's reason to force Simulation. A missing,
// damaged or unread file is left as it is for the next start; the recovery's Simulation
// still goes to config.json.
StockRestoreSettlement settle_watchdog_after_stock_restore(AppConfig& config, const DaemonIo& io,
                                                           std::optional<std::string> recovery);

}  // namespace corvane

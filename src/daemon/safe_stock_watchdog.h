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
  // config.json could not take the Simulation mode forced here: why (the watchdog file
  // owes it, or the snapshot keeps its marker, so the next start forces it again).
  std::optional<std::string> config_error;
  // The forced Simulation is on disk: the controller may let go of the recovery's marker.
  bool simulation_recorded = false;
  // The file is there but could not be taken (held open, unreadable, damaged): it was left
  // as it is for the next start; what the one-shot says of it.
  std::optional<std::string> left_for_next_start;
};

// Reads watchdog_state.json through io.read_watchdog. A file that was taken is settled
// as a start settles it (settle_watchdog_file: counted, Simulation forced and saved in
// config.json, the file marked clean and saved last), with `recovery` (the log line of a
// boot recovery the controller ran) as the caller's reason to force Simulation. A missing
// file writes nothing; one that could not be taken is left as it is for the next start,
// which locks from it. The recovery's Simulation goes to config.json in every case.
StockRestoreSettlement settle_watchdog_after_stock_restore(AppConfig& config, const DaemonIo& io,
                                                           std::optional<std::string> recovery);

}  // namespace corvane

#pragma once
// The watchdog's part of a one-shot stock restore (--safe-stock), which runs without a
// daemon and may follow a crash during a probe (the uninstaller runs it after ending the
// program by force). Marking the file clean alone would erase that crash: it is counted
// first, as the boot check of the next start would have counted it.

#include "config/app_config.h"
#include "daemon/daemon_io.h"

namespace corvane {

// Reads watchdog_state.json through io.read_watchdog. A file that was taken is counted
// by the boot check (a pending probe or an unclean end is a fault: the domain is backed
// off, its floor raised, and at the third fault in a row it is locked at stock), then
// marked clean and saved (an error is ignored). When a fault was counted the control
// mode becomes Simulation, as after any dirty exit: the log line comes first, then
// config.json is saved when that changed it (an error is ignored), and only then the
// watchdog file, so that a run killed in between counts the fault again rather than
// not at all. A missing or damaged file is left as it is for the next start. Returns
// whether a fault was counted.
bool settle_watchdog_after_stock_restore(AppConfig& config, const DaemonIo& io);

}  // namespace corvane

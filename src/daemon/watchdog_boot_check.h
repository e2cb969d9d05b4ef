#pragma once
// The watchdog's check at start-up: a probe still pending in the state file, or one
// begun in Live Hardware mode that never ended, means the previous run ended uncleanly,
// perhaps because of that very undervolt. The domain is backed off, its floor raised,
// the Simulation control mode forced and, at the third fault in a row, the domain is
// locked at stock until the user unlocks it.

#include <optional>
#include <string>

#include "algo/daemon_state.h"
#include "algo/watchdog_domain.h"
#include "config/app_config.h"
#include "daemon/watchdog_state_file.h"

namespace corvane {

inline constexpr const char* kDirtyExitEventText =
    "Dirty prior exit detected; tightened safe UV floor & forced Simulation mode.";

// Backs one faulted record off (the file's floor alone is used). Arithmetic is done in
// 64 bits, so any value a file may hold gives a result within -2^31..0. A record that is
// or becomes locked holds 0 mV.
void back_off_faulted_record(DomainWatchdogState& record);

// What the boot check decided beyond the records.
struct BootCheckResult {
  // A record was faulted: the control mode became Simulation; the caller saves the
  // configuration and logs kDirtyExitEventText.
  bool dirty_exit = false;
  // The records now differ from what the file holds (or the file was damaged): the
  // caller writes them at once, before the daemon runs, so a run killed again before
  // its first save still counts this fault.
  bool write_now = false;
  // Why the domains are locked when the fault counts do not tell; for the daemon's state.
  std::optional<std::string> lock_note;
};

// Replaces the fresh records by the file's and backs off every faulted record. A record
// read with values no run writes is held to them: floors and verified offsets within
// -150..0, and a fault count of three or more without a lock is locked. A damaged file
// (there, but unreadable or rejected) locks both domains at stock, keeping the floors and
// fault counts it still shows; nothing of it unlocks a domain. Writes no file.
BootCheckResult watchdog_boot_check(const WatchdogFileRead& file, DomainWatchdogState& cpu,
                                    DomainWatchdogState& gpu, AppConfig& config);

// A file that could not be read at start (`unread`), read at last: what the boot check
// makes of it is taken into the daemon's records, each value the stricter of file and
// memory (the higher floor, the shallower verified offset, the larger fault count, a
// lock). A probe running on a record that this tightens is dropped. An unclean exit the
// file shows is counted, and the next start owes Simulation mode for it (this run may
// already be in Live Hardware mode, with both domains locked at stock). A file that still
// cannot be read changes nothing. Writes no file.
struct LateReadResult {
  bool taken = false;       // the file could be read (or is gone) and its records are in
  bool dirty_exit = false;  // it showed an unclean exit, now counted
};
LateReadResult take_in_late_watchdog_read(const WatchdogFileRead& late, DaemonState& state);

// For a damaged file: where it went ("kept as <name>" or "could not be kept aside: <why>"),
// the log line, the "WATCHDOG" event text and the note the recovery notice shows.
std::string damaged_watchdog_where(const WatchdogFileRead& file);
std::string damaged_watchdog_log_line(const WatchdogFileRead& file);
std::string damaged_watchdog_event_text(const WatchdogFileRead& file);
std::string damaged_watchdog_lock_note(const WatchdogFileRead& file);

}  // namespace corvane

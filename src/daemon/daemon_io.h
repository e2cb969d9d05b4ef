#pragma once
// The daemon's ways out to files, the log and the clock, injectable for tests. The
// process's own are system_daemon_io().

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "config/app_config.h"
#include "core/clock.h"
#include "core/result.h"
#include "daemon/watchdog_disk_state.h"
#include "daemon/watchdog_state_file.h"

namespace corvane {

// Why this instance may not write: another instance holds the machine-wide hardware lock
// (or it could not be taken). With another user's lock this user's own boot recovery ran
// before the daemon started (`own_boot_recovery`), the only writes of such an instance;
// its note when it put anything back.
struct ReadOnlyInstance {
  std::string reason;
  bool own_boot_recovery = false;
  std::optional<std::string> recovery_note;
};

struct DaemonIo {
  const Clock* clock = &system_clock();
  // Start-up only: reads watchdog_state.json for the boot check.
  std::function<WatchdogFileRead()> read_watchdog;
  // Saves watchdog_state.json; the first failure is logged and shown as an event.
  std::function<Status(const WatchdogDiskState&)> save_watchdog;
  // Saves config.json after Simulation was forced (at start, or by a boot recovery from a
  // baseline snapshot read late); when it fails, the watchdog file owes it.
  std::function<Status(const AppConfig&)> save_config;
  // Appends one line to corvane.log.
  std::function<void(std::string_view)> log_line;
  // Waits between two attempts of the exit's watchdog save; none: no wait (tests).
  std::function<void(std::chrono::milliseconds)> sleep;
  // Set when this instance may not write: the daemon then stays in Simulation, runs no
  // watchdog boot check and writes no file but the log, to which it only appends.
  std::optional<ReadOnlyInstance> read_only;
};

// The same ways out for a read-only daemon: no watchdog file read or written, no
// configuration saved.
DaemonIo read_only_daemon_io(DaemonIo io, ReadOnlyInstance read_only);

// The state folder's watchdog_state.json, config.json and corvane.log of this process,
// and the system clock.
DaemonIo system_daemon_io();

}  // namespace corvane

#pragma once
// What a run makes of watchdog_state.json before the daemon (or instead of it, for
// --safe-stock): one sequence for both, so that they agree when a save fails. It is also
// the one owner of a forced Simulation mode: every reason reaches force_simulation here.
//   1. The boot check counts what the file shows of an unclean exit.
//   2. Simulation mode is forced when it counted one, when the caller has a reason of its
//      own (the hardware's boot recovery), or when the file says an earlier forced
//      Simulation never reached config.json. Each reason reaches the log first.
//   3. config.json is saved with it. When that fails, Simulation stays owed: the file
//      records it, and every start forces it again and says why until the save succeeds.
//   4. The watchdog file is saved last, marked clean, so that a run killed before it
//      counts the fault again rather than not at all.
//   5. Only once the forced Simulation is on disk (in config.json, or owed in the file) may
//      the caller let go of the evidence that forced it (the boot recovery's marker in
//      baseline_snapshot.json): a run killed at any moment leaves the one or the other.
// A file that could not be read is left as it is (the daemon reads it again before its
// first save); a damaged one is saved over through its store, which keeps it aside first.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "config/app_config.h"
#include "daemon/daemon_io.h"
#include "daemon/watchdog_boot_check.h"
#include "daemon/watchdog_disk_state.h"

namespace corvane {

// An earlier run owed Simulation to this start: it could not save config.json with the
// mode it forced, or it counted the unclean exit only once a late read of the watchdog
// file showed it, when that run was already under way (it stayed in its mode).
inline constexpr const char* kSimulationOwedText =
    "Simulation mode forced: an earlier run found an unclean exit and left Simulation mode "
    "owed to the next start (config.json could not be saved with it, or the exit was counted "
    "only after that run had started, once watchdog_state.json could be read).";

// "Simulation mode was forced, but config.json could not be saved ({}); every start forces
// it again until it can be."
std::string config_unsaved_text(std::string_view error);

// Simulation mode forced: the mode set and config.json saved. The save's error, if any
// (the caller then records the forced mode as owed).
std::optional<std::string> force_simulation(
    AppConfig& config, const std::function<Status(const AppConfig&)>& save_config);

struct WatchdogSettleRun {
  // Starts every log line of this run: "Watchdog at start", "Stock restore (--safe-stock)".
  std::string_view log_prefix;
  // A reason of the caller's own to force Simulation, as its log line (logged first).
  std::optional<std::string> forced_by_caller;
  // Save the file even when settling changed nothing in it (--safe-stock, which marks
  // it clean); otherwise only a changed file is saved.
  bool save_unchanged = false;
};

struct WatchdogSettlement {
  BootCheckResult check;
  bool owed_before = false;  // the file said an earlier forced Simulation was owed
  // config.json could not take the forced Simulation: why (the file now owes it).
  std::optional<std::string> config_error;
  // Simulation was forced and is on disk: in config.json, or owed in the watchdog file.
  bool simulation_recorded = false;
};

// `image` holds the records to check (the fresh ones at start; the boot check replaces
// them with the file's when it was read) and the rest of the image to save; it comes back
// settled. `config` is the configuration the run saves.
WatchdogSettlement settle_watchdog_file(const WatchdogFileRead& file, WatchdogDiskState& image,
                                        AppConfig& config, const DaemonIo& io,
                                        const WatchdogSettleRun& run);

}  // namespace corvane

#pragma once
// The two one-shot console runs of corvane.exe: --safe-stock and --probe. Each builds a
// hardware controller from the loaded configuration, prints its texts through the
// console writer and returns the exit status.

#include <chrono>
#include <string_view>

#include "config/app_config.h"
#include "daemon/daemon_io.h"
#include "hardware/hardware_services.h"

namespace corvane {

class ConsoleWriter {
 public:
  virtual ~ConsoleWriter() = default;
  virtual void out(std::string_view text) = 0;
  virtual void err(std::string_view text) = 0;
};

// --safe-stock while another process holds the hardware lock: the one-shot writes
// neither hardware nor state files (the running instance would put its values back within
// one cycle, and its watchdog records are its own), it asks that instance instead.
enum class StockResetAnswer {
  Restored,             // the instance reset to stock and switched to Simulation
  RestoredWithWarning,  // it did, but its restore reported a warning (in its event log)
  NoAnswer,             // no answer within the wait
  Unreachable,          // the instance cannot be asked (an older version, or not this user's)
};

// How long the one-shot waits for the running instance: restoring stock takes seconds.
inline constexpr std::chrono::milliseconds kStockResetAnswerWait{15000};

inline constexpr std::string_view kInstanceRestoredText =
    "Corvane: the running instance restored stock defaults.\n";
inline constexpr std::string_view kOtherUsersInstanceText =
    "Corvane: another user's Corvane instance holds the hardware; stock defaults were not "
    "restored.\n";
// Another --safe-stock run of this user still held the lock after the wait for it.
inline constexpr std::string_view kOtherRestoreRunningText =
    "Corvane: another Corvane --safe-stock run is still restoring stock defaults; this run "
    "restored nothing.\n";

// The exit status of every --safe-stock run after which the stock values are not known to
// be back (a restore warning, whether this run restored or the running instance did; no
// answer; nobody to ask). 0 only when they are.
inline constexpr int kStockNotKnownBackStatus = 1;

// The start of the warning of a run whose restore put the stock values back but which
// could not save config.json with the Simulation mode it forced: the warning's status is
// kept (Simulation is still owed), and its text says that the stock values are back.
inline constexpr std::string_view kStockRestoredSimulationOwedText =
    "stock restored; Simulation owed but config.json could not be saved: ";

// Prints the answer (standard output for success, standard error otherwise) and returns
// the exit status: 0 only when the instance restored stock without a warning.
int report_stock_reset(StockResetAnswer answer, ConsoleWriter& console);

// On the machine itself. --safe-stock restores stock values, then counts what the
// watchdog state file shows of a crash and marks it clean
// (settle_watchdog_after_stock_restore); a damaged baseline snapshot is left for the next
// start and reported as a warning. A warning gives kStockNotKnownBackStatus. A watchdog
// file that could not be taken is left for the next start, and a line after the success
// or warning line says so.
int run_safe_stock(const AppConfig& config, ConsoleWriter& console);
int run_probe(const AppConfig& config, ConsoleWriter& console);

// The same with the hardware services and the watchdog file, config.json and log given
// (tests).
int run_safe_stock(const AppConfig& config, ConsoleWriter& console, HardwareServices services,
                   const DaemonIo& io);
// The probe's controller is read-only: no boot recovery, no write of any kind.
int run_probe(const AppConfig& config, ConsoleWriter& console, HardwareServices services);

}  // namespace corvane

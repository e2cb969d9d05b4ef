#pragma once
// The installer's texts for steps that did not do what they should: a copy of the main
// program that kept running, and a stock restore that did not succeed. Each names what
// happened, for the window and for the exit code's caller.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/process_runner.h"
#include "setup/setup_system.h"

namespace corvane::setup {

// What the installed program prints when its --safe-stock run has put everything back:
// by itself, or through a running copy it could not end and asked instead.
inline constexpr std::string_view kSafeStockDoneLine =
    "Corvane: Hardware restored to safe stock defaults.";
inline constexpr std::string_view kSafeStockDoneByInstanceLine =
    "Corvane: the running instance restored stock defaults.";

// The start of the warning of a --safe-stock run that put the stock values back but could
// not save config.json with the Simulation mode it owes the next start; it ends with the
// status of every warning, kSafeStockWarningStatus.
inline constexpr std::string_view kSafeStockRestoredOwedWarning =
    "stock restored; Simulation owed but config.json could not be saved: ";
inline constexpr std::uint32_t kSafeStockWarningStatus = 1;

// None when every copy ended; else "could not end corvane.exe (process 4321), which keeps
// running (...)".
std::optional<std::string> still_running_problem(const StopOutcome& stop);

// None when the run of `program --safe-stock` ended by itself with status 0 and said that
// the stock values are back; else what went wrong, with the program's warning when it
// gave one.
std::optional<std::string> safe_stock_problem(const ProcessResult& run, const std::string& program);

// For a run of `program --safe-stock` that ended by itself after putting the stock values
// back, with only the warning that Simulation stays owed (kSafeStockRestoredOwedWarning):
// "the stock restore (...) reported: stock restored; Simulation owed ...". None for every
// other run (safe_stock_problem judges those).
std::optional<std::string> restored_with_simulation_owed(const ProcessResult& run,
                                                         const std::string& program);

// "a; b; c", ended with a full stop (one, also when the last text brings its own).
std::string join_problems(const std::vector<std::string>& problems);

}  // namespace corvane::setup

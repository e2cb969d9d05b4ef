/*
 * Builds the installer's texts for copies of the main program that kept running and for its
 * --safe-stock run. safe_stock_problem checks the run in this order: how it ended, a warning line
 * on standard error, the exit status, then a done line on standard output. It returns the first of
 * these that fails. restored_with_simulation_owed picks out the one warning that still means the
 * stock values are back, and join_problems merges the texts into one sentence.
 */
#include "setup/step_report.h"

#include "core/text_format.h"
#include "core/utf8_text.h"

namespace corvane::setup {
namespace {

constexpr std::string_view kWarningPrefix = "Corvane: Safe stock restore warning: ";

// The program's warning line, without its prefix; none when it printed none.
std::optional<std::string> warning_in(const std::string& text) {
  const std::size_t at = text.find(kWarningPrefix);
  if (at == std::string::npos) return std::nullopt;
  const std::size_t start = at + kWarningPrefix.size();
  // Only the first occurrence of the prefix is read. The warning runs to the next CR or LF, or to
  // the end of the text, and is then trimmed. So text ending in the prefix followed by " fan busy
  // \r\n" gives "fan busy".
  const std::size_t end = text.find_first_of("\r\n", start);
  return std::string(
      trim_whitespace(text.substr(start, end == std::string::npos ? end : end - start)));
}

std::string safe_stock_command(const std::string& program) {
  return format("\"{}\" --safe-stock", program);
}

}  // namespace

std::optional<std::string> still_running_problem(const StopOutcome& stop) {
  if (stop.not_ended.empty()) return std::nullopt;
  std::string names;
  for (const RunningCopy& copy : stop.not_ended) {
    if (!names.empty()) names += ", ";
    names += format("corvane.exe (process {})", copy.process_id);
  }
  return format(
      "could not end {}, which keeps running (a copy started as administrator can only be "
      "ended by an administrator, or by signing out)",
      names);
}

std::optional<std::string> restored_with_simulation_owed(const ProcessResult& run,
                                                         const std::string& program) {
  // Only a run that exited by itself with the warning status qualifies; a timeout or a failed
  // start never does.
  if (run.outcome != ProcessResult::Outcome::Exited || run.exit_code != kSafeStockWarningStatus) {
    return std::nullopt;
  }
  const std::optional<std::string> warning = warning_in(run.std_err);
  // rfind at position 0 tests that the warning begins with the owed text, not merely contains it.
  if (!warning || warning->rfind(kSafeStockRestoredOwedWarning, 0) != 0) return std::nullopt;
  return format("the stock restore ({}) reported: {}", safe_stock_command(program), *warning);
}

std::optional<std::string> safe_stock_problem(const ProcessResult& run,
                                              const std::string& program) {
  const std::string command = safe_stock_command(program);
  switch (run.outcome) {
    case ProcessResult::Outcome::SpawnFailed:
      return format("the stock restore ({}) could not be started: {}", command, run.error_text);
    case ProcessResult::Outcome::WaitFailed:
      return format("the stock restore ({}) could not be waited for: {}", command, run.error_text);
    case ProcessResult::Outcome::TimedOut:
      return format("the stock restore ({}) did not finish in time and was ended", command);
    case ProcessResult::Outcome::Exited: break;
  }
  // A warning is reported even when the exit code is 0, and it replaces the exit-code text.
  if (auto warning = warning_in(run.std_err)) {
    return format("the stock restore ({}) reported: {}", command, *warning);
  }
  if (run.exit_code != 0) {
    return format("the stock restore ({}) ended with exit code {}", command, run.exit_code);
  }
  // Either done line is enough; an exit of 0 with neither line counts as unconfirmed.
  if (run.std_out.find(kSafeStockDoneLine) == std::string::npos &&
      run.std_out.find(kSafeStockDoneByInstanceLine) == std::string::npos) {
    return format("the stock restore ({}) did not confirm that the stock values are back", command);
  }
  return std::nullopt;
}

std::string join_problems(const std::vector<std::string>& problems) {
  std::string out;
  for (const std::string& p : problems) {
    if (!out.empty()) out += "; ";
    out += p;
  }
  // A full stop is added only when one is missing: {"a", "b."} gives "a; b.", and an empty list
  // gives ".".
  if (out.empty() || out.back() != '.') out += '.';
  return out;
}

}  // namespace corvane::setup

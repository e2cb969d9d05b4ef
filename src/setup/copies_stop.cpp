/*
 * Stops every copy that list() returns in two rounds: each copy is first asked to quit and given
 * quit_wait to go, then every copy not seen to quit is ended by force and given end_wait. The
 * outcome sorts copies into quit, terminated and not_ended. A copy that could not be asked, or
 * that was asked but outlasted the wait, still reaches the force round.
 */
#include "setup/copies_stop.h"

#include <algorithm>

namespace corvane::setup {
namespace {

bool contains(const std::vector<RunningCopy>& list, const RunningCopy& copy) {
  return std::find(list.begin(), list.end(), copy) != list.end();
}

}  // namespace

StopOutcome stop_copies(RunningCopies& copies, std::chrono::milliseconds quit_wait,
                        std::chrono::milliseconds end_wait) {
  StopOutcome outcome;
  const std::vector<RunningCopy> running = copies.list();
  std::vector<RunningCopy> asked;
  for (const RunningCopy& copy : running) {
    if (copies.ask_to_quit(copy)) asked.push_back(copy);
  }
  // wait_ended is skipped when no copy was asked, so an empty round costs no waiting.
  const std::vector<RunningCopy> still_asked =
      asked.empty() ? std::vector<RunningCopy>{} : copies.wait_ended(asked, quit_wait);
  for (const RunningCopy& copy : asked) {
    if (!contains(still_asked, copy)) outcome.quit.push_back(copy);
  }

  std::vector<RunningCopy> ended;
  for (const RunningCopy& copy : running) {
    if (contains(outcome.quit, copy)) continue;
    if (copies.terminate(copy)) {
      ended.push_back(copy);
    } else {
      outcome.not_ended.push_back(copy);
    }
  }
  // The same skip applies here: with nothing terminated, there is nothing to wait for.
  const std::vector<RunningCopy> still_ended =
      ended.empty() ? std::vector<RunningCopy>{} : copies.wait_ended(ended, end_wait);
  for (const RunningCopy& copy : ended) {
    (contains(still_ended, copy) ? outcome.not_ended : outcome.terminated).push_back(copy);
  }
  return outcome;
}

}  // namespace corvane::setup

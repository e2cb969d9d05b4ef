// Stopping the running copies: asked first, ended only when they did not quit.

#include "setup/copies_stop.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/text_format.h"

namespace corvane::setup {
namespace {

// Copies by process id, with how each answers; every call is journalled in order.
class ScriptedCopies final : public RunningCopies {
 public:
  struct Behaviour {
    bool askable = true;     // has a quit request this user may signal
    bool quits = true;       // quits when asked, within the wait
    bool terminable = true;  // may be ended by this user
    bool ends = true;        // is gone once ended
  };
  std::map<std::uint32_t, Behaviour> copies;
  std::set<std::uint32_t> gone;
  std::vector<std::string> journal;

  std::vector<RunningCopy> list() override {
    std::vector<RunningCopy> out;
    for (const auto& [pid, _] : copies)
      out.push_back({pid, format("C:\\copy{}\\corvane.exe", pid)});
    journal.push_back("list");
    return out;
  }
  bool ask_to_quit(const RunningCopy& copy) override {
    journal.push_back(format("ask {}", copy.process_id));
    const Behaviour& b = copies.at(copy.process_id);
    if (!b.askable) return false;
    if (b.quits) gone.insert(copy.process_id);
    return true;
  }
  std::vector<RunningCopy> wait_ended(const std::vector<RunningCopy>& list,
                                      std::chrono::milliseconds wait) override {
    journal.push_back(format("wait {} ms for {}", wait.count(), list.size()));
    std::vector<RunningCopy> still;
    for (const RunningCopy& copy : list)
      if (!gone.count(copy.process_id)) still.push_back(copy);
    return still;
  }
  bool terminate(const RunningCopy& copy) override {
    journal.push_back(format("terminate {}", copy.process_id));
    const Behaviour& b = copies.at(copy.process_id);
    if (!b.terminable) return false;
    if (b.ends) gone.insert(copy.process_id);
    return true;
  }
};

std::vector<std::uint32_t> ids(const std::vector<RunningCopy>& copies) {
  std::vector<std::uint32_t> out;
  for (const RunningCopy& c : copies) out.push_back(c.process_id);
  return out;
}

TEST(CopiesStop, EveryCopyIsAskedFirstAndOnlyWhatIsLeftIsEnded) {
  ScriptedCopies copies;
  copies.copies[10] = {};                           // quits when asked
  copies.copies[20] = {true, false, true, true};    // hangs: ended
  copies.copies[30] = {false, false, true, true};   // cannot be asked: ended
  copies.copies[40] = {false, false, false, true};  // another user's: left running
  copies.copies[50] = {true, false, true, false};   // ended, but does not go
  const StopOutcome outcome =
      stop_copies(copies, std::chrono::milliseconds(7000), std::chrono::milliseconds(3000));
  EXPECT_EQ(copies.journal,
            (std::vector<std::string>{"list", "ask 10", "ask 20", "ask 30", "ask 40", "ask 50",
                                      "wait 7000 ms for 3", "terminate 20", "terminate 30",
                                      "terminate 40", "terminate 50", "wait 3000 ms for 3"}));
  EXPECT_EQ(ids(outcome.quit), (std::vector<std::uint32_t>{10}));
  EXPECT_EQ(ids(outcome.terminated), (std::vector<std::uint32_t>{20, 30}));
  EXPECT_EQ(ids(outcome.not_ended), (std::vector<std::uint32_t>{40, 50}));
  EXPECT_EQ(outcome.quit[0].path, "C:\\copy10\\corvane.exe");
}

TEST(CopiesStop, CopiesThatAllQuitAreNeverEnded) {
  ScriptedCopies copies;
  copies.copies[7] = {};
  copies.copies[8] = {};
  const StopOutcome outcome = stop_copies(copies);
  EXPECT_EQ(copies.journal,
            (std::vector<std::string>{"list", "ask 7", "ask 8", "wait 10000 ms for 2"}));
  EXPECT_EQ(ids(outcome.quit), (std::vector<std::uint32_t>{7, 8}));
  EXPECT_TRUE(outcome.terminated.empty());
  EXPECT_TRUE(outcome.not_ended.empty());

  ScriptedCopies none;
  EXPECT_EQ(stop_copies(none), StopOutcome{});
  EXPECT_EQ(none.journal, (std::vector<std::string>{"list"}));
}

}  // namespace
}  // namespace corvane::setup

/*
 * Tests copying the shared status into a SharedState that the caller keeps.
 * snapshot_shared_state_into replaces the whole target with the status's value, whatever the
 * target held before. If the status is empty or poisoned, it uses SharedState::initial() instead.
 * Once the target's history and event log are full-sized, a steady copy every second must reuse
 * their storage and allocate nothing.
 */
#include <gtest/gtest.h>

#include "daemon/shared_state.h"
#include "support/allocation_counter.h"
#include "support/full_snapshot.h"

namespace corvane {
namespace {

TEST(SharedStateCopy, TheKeptCopyBecomesTheWholeStatusWhateverItHeldBefore) {
  SharedState kept = test::full_snapshot();
  SharedState small = SharedState::initial();
  small.history.resize(3);
  small.history.back().time_label = "09:00:03";
  small.latest.cpu_name = "Intel Core i7-13700H";
  small.events.push_back(EventLogEntry{"09:00:01", "HW", "one entry", false});
  const SharedStatus status = make_shared_status(small);

  // A small status copied over a full one has to shrink the history and the events and empty the
  // algorithm's buckets, leaving no stale tail behind.
  snapshot_shared_state_into(status, kept);
  EXPECT_EQ(kept.history.size(), 3u);
  EXPECT_EQ(kept.history.back().time_label, "09:00:03");
  EXPECT_EQ(kept.latest.cpu_name, "Intel Core i7-13700H");
  ASSERT_EQ(kept.events.size(), 1u);
  EXPECT_EQ(kept.events.front().message, "one entry");
  EXPECT_TRUE(kept.algorithm.buckets.empty());

  // And back to a full one.
  const SharedStatus full = make_shared_status(test::full_snapshot());
  // From small back to full, the kept copy must match a fresh snapshot_shared_state of the same
  // status field by field.
  snapshot_shared_state_into(full, kept);
  const SharedState fresh = snapshot_shared_state(full);
  EXPECT_EQ(kept.history.size(), fresh.history.size());
  EXPECT_EQ(kept.history.front().time_label, fresh.history.front().time_label);
  EXPECT_EQ(kept.events.size(), fresh.events.size());
  EXPECT_EQ(kept.algorithm, fresh.algorithm);
}

TEST(SharedStateCopy, NoStatusOrAPoisonedOneGivesTheInitialValue) {
  SharedState kept = test::full_snapshot();
  // A default SharedStatus holds no state, so the copy falls back to the initial placeholder and
  // the old history is gone.
  snapshot_shared_state_into(SharedStatus{}, kept);
  EXPECT_TRUE(kept.history.empty());
  EXPECT_EQ(kept.latest.cpu_name, "Detecting CPU...");

  kept = test::full_snapshot();
  const SharedStatus status = make_shared_status(test::full_snapshot());
  status->poison();
  snapshot_shared_state_into(status, kept);
  EXPECT_TRUE(kept.events.empty());
  EXPECT_EQ(kept.latest.cpu_name, "Detecting CPU...");
}

// The window copies the status every frame: once the history and the log are full, the
// copy into the kept one reuses its storage.
TEST(SharedStateCopy, ASteadyCopyIntoTheKeptOneDoesNotAllocate) {
  if (!test::AllocationCounter::available()) {
    GTEST_SKIP() << "allocation counting is off under sanitizers";
  }
  // A long run: every sample of the history carries the detected names.
  SharedState source = test::full_snapshot();
  // kHistoryCapacity advances fill the history, so each later advance keeps it at the same size.
  for (std::size_t i = 0; i < kHistoryCapacity; ++i) test::advance_one_second(source);
  const SharedStatus status = make_shared_status(source);
  SharedState kept;
  snapshot_shared_state_into(status, kept);
  long allocations = 0;
  for (int second = 0; second < 30; ++second) {
    test::advance_one_second(source);
    // The write comes before the counter is made, so only allocations inside the copy are counted.
    status->write([&](SharedState& s) { s = source; });
    test::AllocationCounter counter;
    snapshot_shared_state_into(status, kept);
    allocations += counter.count();
  }
  // The total over 30 seconds must stay zero, and the checks after it confirm that the copy still
  // carried the newest sample and event.
  EXPECT_EQ(allocations, 0);
  EXPECT_EQ(kept.history.back().time_label, source.history.back().time_label);
  EXPECT_EQ(kept.events.front().message, source.events.front().message);
}

}  // namespace
}  // namespace corvane

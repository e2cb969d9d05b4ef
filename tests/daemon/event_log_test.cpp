/*
 * Tests the bounded event log kept in the shared daemon status, and the lock that guards that
 * status. push_event stamps each entry with the clock's local time and puts it at the front, so
 * the newest entry comes first and the oldest falls off once 120 are held. The status's read
 * returns an empty optional and its write returns false once the lock is poisoned, and a writer
 * that throws poisons it. The initial placeholder values and a writer racing a reader are checked
 * as well.
 */
#include <gtest/gtest.h>

#include <thread>

#include "daemon/shared_state.h"
#include "support/fake_clock.h"

namespace corvane {
namespace {

TEST(EventLog, KeepsNewest120) {
  auto status = make_shared_status(SharedState::initial());
  test::FakeClock clock;
  // 121 pushes, numbered 0 to 120, are one more than the capacity, so exactly one entry has to
  // fall off.
  for (int i = 0; i < 121; ++i) push_event(status, "MODE", std::to_string(i), false, clock);
  auto events = *status->read([](const SharedState& s) { return s.events; });
  ASSERT_EQ(events.size(), 120u);
  EXPECT_EQ(events.front().message, "120");
  EXPECT_EQ(events.back().message, "1");  // "0" was dropped
}

TEST(EventLog, StampsTwoDigitLocalTime) {
  auto status = make_shared_status(SharedState::initial());
  test::FakeClock clock;
  // The last three fields are hour 9, minute 5 and second 7, and each must come out zero-padded as
  // 09:05:07.
  clock.local = {2026, 1, 2, 9, 5, 7};
  push_event(status, "HARDWARE", "note", true, clock);
  auto events = *status->read([](const SharedState& s) { return s.events; });
  EXPECT_EQ(events.front(), (EventLogEntry{"09:05:07", "HARDWARE", "note", true}));
}

TEST(EventLog, PoisonedLockDropsEntryQuietly) {
  auto status = make_shared_status(SharedState::initial());
  status->poison();
  // With the lock already poisoned the push has to return quietly, and the read afterwards yields
  // no value at all rather than a size.
  push_event(status, "MODE", "lost", false);
  EXPECT_FALSE(status->read([](const SharedState& s) { return s.events.size(); }).has_value());
}

TEST(SharedStatus, WriterExceptionPoisonsTheLock) {
  auto status = make_shared_status(SharedState::initial());
  // The thrown int does not escape write; write reports false, and the lock stays poisoned, so
  // even the harmless writer after it fails.
  EXPECT_FALSE(status->write([](SharedState&) { throw 1; }));
  EXPECT_TRUE(status->poisoned());
  EXPECT_FALSE(status->write([](SharedState&) {}));
}

TEST(SharedStatus, InitialValueIsThePlaceholder) {
  const SharedState s = SharedState::initial();
  EXPECT_EQ(s.latest.time_label, "--:--:--");
  EXPECT_EQ(s.latest.cpu_name, "Detecting CPU...");
  EXPECT_EQ(s.latest.gpu_name, "Detecting GPU...");
  EXPECT_EQ(s.latest.gpu_throttle_reasons, "None");
  EXPECT_EQ(s.latest.cpu_temp_c, 48.0f);
  EXPECT_EQ(s.latest.gpu_temp_c, 45.0f);
  EXPECT_TRUE(s.latest.cpu_estimated);
  EXPECT_EQ(s.latest.temp_source, TempSource::Estimator);
  EXPECT_EQ(s.latest.cpu.safe_floor_mv, -110);
  EXPECT_EQ(s.latest.gpu.cap_pct, 100.0f);
  EXPECT_TRUE(s.hardware.gpu_name.empty());
  EXPECT_TRUE(s.history.empty());
  EXPECT_TRUE(s.events.empty());
}

// threaded
TEST(SharedStatusThreads, ConcurrentPushesAndReadsStayConsistent) {
  auto status = make_shared_status(SharedState::initial());
  std::thread writer([&] {
    // Every read must succeed and never see more than kEventLogCapacity entries, so the trim has
    // to happen in the same locked write as the insert.
    for (int i = 0; i < 2000; ++i) push_event(status, "MODE", "m", false);
  });
  for (int i = 0; i < 2000; ++i) {
    auto size = status->read([](const SharedState& s) { return s.events.size(); });
    ASSERT_TRUE(size.has_value());
    EXPECT_LE(*size, kEventLogCapacity);
  }
  writer.join();
}

}  // namespace
}  // namespace corvane

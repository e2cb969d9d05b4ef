/*
 * Checks how RepaintSchedule turns a drawn frame into a delay before the next one. After
 * frame_drawn, wait_time and due report that delay: 250 ms when visible and 300 ms when hidden,
 * unless the frame's own request asks for an earlier repaint. request_now makes the frame due at
 * once.
 */
#include "ui/host/repaint_schedule.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

using std::chrono::milliseconds;

TEST(RepaintSchedule, CadenceDependsOnVisibilityAndEarlierRequestsWin) {
  const Instant t0{};
  struct Case {
    bool visible;
    std::optional<milliseconds> requested;
    milliseconds wait;
  };
  // A request later than the cadence falls back to the cadence, and a negative request such as -5
  // ms counts as zero.
  const Case cases[] = {
      {true, std::nullopt, milliseconds{250}},      {false, std::nullopt, milliseconds{300}},
      {true, milliseconds{0}, milliseconds{0}},     {true, milliseconds{40}, milliseconds{40}},
      {true, milliseconds{900}, milliseconds{250}},  // never later than the cadence
      {false, milliseconds{-5}, milliseconds{0}},
  };
  for (const Case& c : cases) {
    RepaintSchedule schedule(t0);
    schedule.frame_drawn(t0, c.visible, c.requested);
    EXPECT_EQ(schedule.wait_time(t0), c.wait);
    EXPECT_EQ(schedule.due(t0), c.wait == milliseconds{0});
    EXPECT_TRUE(schedule.due(t0 + c.wait));
  }
}

TEST(RepaintSchedule, RequestNowMakesTheFrameDueAndWaitsRoundUp) {
  const Instant t0{};
  RepaintSchedule schedule(t0);
  schedule.frame_drawn(t0, true, std::nullopt);
  // 100.5 ms after the frame, 149.5 ms of the 250 ms cadence remain, and the wait rounds this up
  // to 150 ms.
  EXPECT_EQ(schedule.wait_time(t0 + std::chrono::microseconds{100500}), milliseconds{150});
  schedule.request_now(t0 + milliseconds{10});
  EXPECT_TRUE(schedule.due(t0 + milliseconds{10}));
  EXPECT_EQ(schedule.wait_time(t0 + milliseconds{10}), milliseconds{0});
  // Once requested, the frame stays due, so later waits are zero too.
  EXPECT_EQ(schedule.wait_time(t0 + milliseconds{500}), milliseconds{0});
}

}  // namespace
}  // namespace corvane

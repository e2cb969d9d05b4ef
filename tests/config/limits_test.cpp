#include <gtest/gtest.h>

#include <cstdint>

#include "config/limits.h"

namespace corvane {
namespace {

// The sliders show fractions in percent: their bounds must come out whole, or a step
// counted from the lower bound would never land on a round value.
TEST(Limits, PercentRangesOfFractionsAreWhole) {
  EXPECT_EQ(limits::kUiScalePercentSteps.range.min, 85.0f);
  EXPECT_EQ(limits::kUiScalePercentSteps.range.max, 150.0f);
  EXPECT_EQ(limits::kPatternOpacityPercentSteps.range.min, 0.0f);
  EXPECT_EQ(limits::kPatternOpacityPercentSteps.range.max, 45.0f);
}

TEST(Limits, SteppedRangeFromAFloorKeepsItsStepsAndTop) {
  const limits::SteppedRange<std::int32_t> manual = limits::kOffsetMvSteps.from(-40);
  EXPECT_EQ(manual.range.min, -40);
  EXPECT_EQ(manual.range.max, limits::kOffsetMv.max);
  EXPECT_EQ(manual.step, 1);
  EXPECT_EQ(manual.big_step, 5);

  const limits::SteppedRange<float> poll = limits::kPollIntervalMsSteps.as<float>();
  EXPECT_EQ(poll.range.min, 500.0f);
  EXPECT_EQ(poll.range.max, 5000.0f);
  EXPECT_EQ(poll.step, 100.0f);
}

}  // namespace
}  // namespace corvane

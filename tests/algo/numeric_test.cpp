/*
 * Checks the num helpers: round-half-away-from-zero to int32 and uint32 with saturation and NaN
 * mapped to 0, clamps that pass or replace NaN, NaN-ignoring min and max, saturating counters and
 * the exponential smoothing weight. It also checks that gpu_offset_for computes in float32, where
 * one product rounds differently from its double-precision counterpart.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "algo/policy_targets.h"
#include "core/numeric.h"

namespace corvane {
namespace {

constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr std::int32_t kI32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kI32Min = std::numeric_limits<std::int32_t>::min();

// 0.49999997 is the largest float below 0.5; adding 0.5 to it in float gives 1, so these cases
// fail any round-by-adding-half version. 8388609 checks values beyond 2^23, where every float is
// an integer.
TEST(Numeric, RoundsHalvesAwayFromZeroAndSaturates) {
  struct Case {
    float x;
    std::int32_t want;
  } cases[] = {
      {2.5f, 3},
      {-2.5f, -3},
      {0.49999997f, 0},
      {-0.5f, -1},
      {-103.5f, -104},
      {-103.49f, -103},
      {kNan, 0},
      {3.0e9f, kI32Max},
      {-3.0e9f, kI32Min},
      {kInf, kI32Max},
      {-kInf, kI32Min},
      {2147483648.0f, kI32Max},
      {-0.49999997f, 0},
      {1.5f, 2},
      {2.4999998f, 2},
      {8388609.0f, 8388609},
      {2147483520.0f, 2147483520},  // the largest float below 2^31
  };
  // The case value is streamed so a failure names the input.
  for (const Case& c : cases) EXPECT_EQ(num::round_i32(c.x), c.want) << c.x;
}

TEST(Numeric, UnsignedRoundingHeldInRange) {
  // Negatives and NaN go to 0 and values past the range go to the maximum; 4294967040 is the
  // largest float below 2^32.
  EXPECT_EQ(num::round_u32(2400.5f), 2401u);
  EXPECT_EQ(num::round_u32(0.49999997f), 0u);
  EXPECT_EQ(num::round_u32(4294967040.0f), 4294967040u);
  EXPECT_EQ(num::round_u32(-7.0f), 0u);
  EXPECT_EQ(num::round_u32(kNan), 0u);
  EXPECT_EQ(num::round_u32(1.0e10f), std::numeric_limits<std::uint32_t>::max());
}

TEST(Numeric, ClampLetsNanThroughAndClampOrReplacesIt) {
  // clamp lets NaN through unchanged, while clamp_or replaces NaN with its fallback and clamps all
  // other values.
  EXPECT_TRUE(std::isnan(num::clamp(kNan, 0.0f, 1.0f)));
  EXPECT_EQ(num::clamp(kInf, 0.0f, 1.0f), 1.0f);
  EXPECT_EQ(num::clamp(-kInf, 0.0f, 1.0f), 0.0f);
  EXPECT_EQ(num::clamp_or(kNan, 45.0f, 100.0f, 100.0f), 100.0f);
  EXPECT_EQ(num::clamp_or(30.0f, 45.0f, 100.0f, 100.0f), 45.0f);
  EXPECT_EQ(num::finite_or(kInf, 0.0f), 0.0f);
  EXPECT_EQ(num::finite_or(-3.0f, 0.0f), -3.0f);
}

TEST(Numeric, MinMaxIgnoreNanOnEitherSide) {
  EXPECT_EQ(num::max_num(kNan, 2.0f), 2.0f);
  EXPECT_EQ(num::max_num(2.0f, kNan), 2.0f);
  EXPECT_EQ(num::min_num(kNan, 2.0f), 2.0f);
  EXPECT_EQ(num::min_num(2.0f, kNan), 2.0f);
  EXPECT_EQ(num::max_num(-1.0f, 3.0f), 3.0f);
  EXPECT_EQ(num::min_num(-1.0f, 3.0f), -1.0f);
}

TEST(Numeric, SaturatingCounters) {
  EXPECT_EQ(num::saturating_inc(std::numeric_limits<std::uint32_t>::max()),
            std::numeric_limits<std::uint32_t>::max());
  EXPECT_EQ(num::saturating_inc(std::numeric_limits<std::uint64_t>::max()),
            std::numeric_limits<std::uint64_t>::max());
  EXPECT_EQ(num::saturating_inc(std::uint32_t{7}), 8u);
}

// Single precision changes results: 1.15 x -90 is -103.5 in float32 (so -104) but
// -103.4999... in double (so -103). Both compilers must agree on the float32 value.
TEST(Numeric, GpuOffsetIsComputedInSinglePrecision) {
  EXPECT_EQ(gpu_offset_for(-90), -104);
  EXPECT_EQ(static_cast<std::int32_t>(std::round(1.15 * -90.0)), -103);
}

TEST(Numeric, SmoothingWeights) {
  // The expected values match 1 - exp(-dt / tau), e.g. 1 - exp(-0.25) = 0.2212, and a zero step
  // gives a zero weight.
  EXPECT_NEAR(num::smoothing_weight(0.5f, 2.0f), 0.2212f, 5e-5f);
  EXPECT_NEAR(num::smoothing_weight(0.5f, 3.0f), 0.1535f, 5e-5f);
  EXPECT_NEAR(num::smoothing_weight(0.5f, 20.0f), 0.0247f, 5e-5f);
  EXPECT_EQ(num::smoothing_weight(0.0f, 2.0f), 0.0f);
}

}  // namespace
}  // namespace corvane

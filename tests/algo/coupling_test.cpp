/*
 * Checks couple_offset_and_cap against a table of hand-worked cases and against 20000 seeded
 * random inputs, then checks clock_limit_mhz. In the table, the implied cap is 100 minus the gain
 * for every 10 mV the offset lies below the knee. When that cap would fall under the cap floor,
 * the offset is raised toward the knee instead.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>

#include "algo/coupling.h"
#include "algo_test_support.h"
#include "core/numeric.h"

namespace corvane {
namespace {

constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr std::int32_t kI32Min = std::numeric_limits<std::int32_t>::min();

TEST(Coupling, Cases) {
  // Worked rows: -75 is 40 mV below the knee of -35, so the cap is 100 - 2.2 x 4 = 91.2. With a
  // cap floor of 95 the offset rises to -57, which is 22 mV below the knee, so the cap is 100 -
  // 2.2 x 2.2 = 95.16. The kI32Min rows show offsets clipped to -150.
  struct Case {
    std::int32_t knee;
    float gain;
    std::int32_t offset;
    float cap;
    std::int32_t floor;
    float cap_floor;
    std::int32_t want_offset;
    float want_cap;
  } cases[] = {
      {-35, 2.2f, -75, 100.0f, -110, 55.0f, -75, 91.2f},
      {-35, 2.2f, -75, 100.0f, -110, 95.0f, -57, 95.16f},  // pulled up to meet the floor
      {-35, 2.2f, -20, 93.0f, -110, 55.0f, -20, 93.0f},    // above the knee: cap as asked
      {-35, 2.2f, -75, 80.0f, -110, 55.0f, -75, 80.0f},    // a lower cap stays
      {-35, 2.2f, -75, 30.0f, -110, 55.0f, -75, 55.0f},    // never below the cap floor
      {-35, 2.2f, -120, 100.0f, -80, 45.0f, -80, 90.1f},   // never below the floor
      {-35, 2.2f, -75, 100.0f, 10, 55.0f, 0, 100.0f},      // a positive floor acts as 0
      {-35, 2.2f, -75, 100.0f, -110, kNan, -35, 100.0f},   // no cap floor: 100
      {-35, 2.2f, -75, 100.0f, -110, 100.0f, -35, 100.0f},
      {-35, 0.0f, -90, 100.0f, -110, 95.0f, -90, 100.0f},  // no gain: no implied cap
      {-35, -2.0f, -90, 100.0f, -110, 95.0f, -90, 100.0f},
      {-35, kNan, -90, 100.0f, -110, 95.0f, -90, 100.0f},  // implied cap unknown
      {-35, 2.2f, -75, kNan, -110, 55.0f, -75, 91.2f},     // no cap: the implied one
      {-35, 2.2f, 25, 100.0f, -110, 55.0f, 0, 100.0f},     // nothing positive
      {-35, 2.2f, kI32Min, 100.0f, kI32Min, 55.0f, -150, 74.7f},
      {-35, 2.2f, -300, 100.0f, -400, 80.0f, -125, 80.2f},
      {-35, kInf, -75, 100.0f, -110, 55.0f, -35, 100.0f},
      {-35, 1.0e-8f, kI32Min, 100.0f, kI32Min, 99.0f, -150, 100.0f},  // huge pull-up estimate
  };
  for (const Case& c : cases) {
    const CoupledTarget got =
        couple_offset_and_cap(c.knee, c.gain, c.offset, c.cap, c.floor, c.cap_floor);
    EXPECT_EQ(got.offset_mv, c.want_offset)
        << c.offset << " gain " << c.gain << " floor " << c.cap_floor;
    EXPECT_NEAR(got.cap_pct, c.want_cap, 1e-4f)
        << c.offset << " gain " << c.gain << " floor " << c.cap_floor;
  }
}

TEST(Coupling, PropertiesOverRandomInputs) {
  test::Rng rng(0xC0FFEE);
  for (int i = 0; i < 20000; ++i) {
    const std::int32_t knee = rng.integer(-200, 40);
    float gain = rng.uniform(-1.0f, 12.0f);
    if (rng.chance(0.02)) gain = kNan;
    const std::int32_t offset = rng.integer(-400, 60);
    float cap = rng.uniform(0.0f, 160.0f);
    if (rng.chance(0.02)) cap = kNan;
    const std::int32_t floor = rng.integer(-400, 40);
    float cap_floor = rng.uniform(0.0f, 160.0f);
    if (rng.chance(0.02)) cap_floor = kNan;

    const CoupledTarget got = couple_offset_and_cap(knee, gain, offset, cap, floor, cap_floor);
    // Mirrors the rules the table shows: the floor is clipped to -150..0, and the cap floor to
    // 45..100, with 100 when it is NaN.
    const std::int32_t floor_in_force = std::max(std::min(floor, 0), -150);
    const float min_cap = num::clamp_or(cap_floor, 45.0f, 100.0f, 100.0f);
    // ASSERT stops at the first failing draw and prints its index.
    ASSERT_LE(got.offset_mv, 0) << i;
    ASSERT_GE(got.offset_mv, floor_in_force) << i;
    ASSERT_GE(got.cap_pct, min_cap) << i;
    ASSERT_LE(got.cap_pct, 100.0f) << i;
  }
}

TEST(ClockLimit, FromCapAndBase) {
  struct Case {
    float cap;
    std::uint32_t base;
    std::uint32_t want;
  } cases[] = {
      {72.5f, 3200, 2320}, {100.0f, 3200, 3200}, {50.0f, 4801, 2401},
      {45.0f, 0, 0},       {100.0f, 1800, 1800}, {kNan, 3200, 0},
  };
  // Each expected limit is the cap's percentage of the base, rounded. 72.5 % of 3200 is 2320. 50 %
  // of 4801 is 2400.5, which gives 2401. A NaN cap gives 0.
  for (const Case& c : cases) EXPECT_EQ(clock_limit_mhz(c.cap, c.base), c.want) << c.cap;
}

}  // namespace
}  // namespace corvane

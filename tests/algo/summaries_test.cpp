/*
 * Checks the per-workload bandit summaries. bucket_summary picks the highest-reward arm, letting a
 * later arm win ties, sums the pulls and reports the clock gain of the best arm over stock arm 0.
 * bucket_summaries gives one summary per workload class in class order, and current_arm_clock_gain
 * reports the same gain for the arm currently chosen in a class.
 */
#include <gtest/gtest.h>

#include "algo/summaries.h"

namespace corvane {
namespace {

// Builds arm statistics with only the fields the summaries read.
ArmStats pulled(float reward, float mean_mhz, std::uint32_t pulls = 1,
                float throttle_free = 90.0f) {
  ArmStats s;
  s.pulls = pulls;
  s.reward = reward;
  s.mean_mhz = mean_mhz;
  s.throttle_free_pct = throttle_free;
  return s;
}

TEST(BucketSummary, UntouchedBucketReportsStock) {
  const BucketSummary s = bucket_summary(kBanditArms, BucketStats{}, WorkloadClass::GpuHeavy);
  // An untouched bucket reports stock settings (offset 0, cap 100), no pulls and no valid gain.
  EXPECT_EQ(s, (BucketSummary{"GPU Heavy", false, 0.0f, 0, 0, 0.0f, 100.0f, 100}));
}

TEST(BucketSummary, OnlyStockTried) {
  BucketStats stats{};
  stats[0] = pulled(0.7f, 2400.0f, 3);
  const BucketSummary s = bucket_summary(kBanditArms, stats, WorkloadClass::Idle);
  EXPECT_TRUE(s.gain_valid);
  EXPECT_EQ(s.clock_gain_pct, 0.0f);
  EXPECT_EQ(s.best_offset_mv, 0);
  EXPECT_EQ(s.best_cap_pct, 100);
  EXPECT_EQ(s.pulls, 3u);
  EXPECT_EQ(s.best_mean_mhz, 2400.0f);
}

TEST(BucketSummary, BestArmAndGain) {
  BucketStats stats{};
  stats[0] = pulled(0.6f, 2000.0f, 2);
  stats[4] = pulled(0.8f, 2500.0f, 3, 97.0f);
  // Arms 4 and 6 tie on reward 0.8, so arm 6 (-90 / 86) is reported.
  stats[6] = pulled(0.8f, 2200.0f, 1, 88.0f);  // equal reward: the later arm is best
  stats[7] = pulled(0.5f, 2600.0f, 4);
  const BucketSummary s = bucket_summary(kBanditArms, stats, WorkloadClass::CombinedFullLoad);
  EXPECT_EQ(s.name, "Combined Full Load");
  EXPECT_EQ(s.pulls, 10u);
  EXPECT_EQ(s.best_offset_mv, -90);
  EXPECT_EQ(s.best_cap_pct, 86);
  EXPECT_TRUE(s.gain_valid);
  // (2200 / 2000 - 1) x 100 = 10, using arm 6's mean and not arm 4's higher one.
  EXPECT_FLOAT_EQ(s.clock_gain_pct, 10.0f);
  EXPECT_EQ(s.best_mean_mhz, 2200.0f);
  EXPECT_EQ(s.best_throttle_free_pct, 88.0f);
}

TEST(BucketSummary, GainNeedsAStockClockOfAtLeast100Mhz) {
  BucketStats stats{};
  // A stock mean of 95 MHz is under the 100 MHz minimum, so no gain is given even though a best
  // arm exists.
  stats[0] = pulled(0.1f, 95.0f);
  stats[2] = pulled(0.9f, 2400.0f);
  const BucketSummary s = bucket_summary(kBanditArms, stats, WorkloadClass::Idle);
  EXPECT_EQ(s.best_offset_mv, -30);
  EXPECT_FALSE(s.gain_valid);
  EXPECT_EQ(s.clock_gain_pct, 0.0f);
}

TEST(BucketSummary, GainNeedsAPulledStockArm) {
  BucketStats stats{};
  stats[3] = pulled(0.9f, 2400.0f);
  EXPECT_FALSE(bucket_summary(kBanditArms, stats, WorkloadClass::Idle).gain_valid);
}

TEST(BucketSummaries, OnePerBucketInClassOrder) {
  ArmStatsTable table{};
  // Bucket 3 is CPU Heavy and arm 1 has offset -15, so only that bucket shows pulls.
  table[3][1] = pulled(0.5f, 2000.0f, 2);
  const auto all = bucket_summaries(kBanditArms, table);
  const char* names[] = {"Idle",      "Light Burst", "Gaming Mixed",
                         "CPU Heavy", "GPU Heavy",   "Combined Full Load"};
  for (std::size_t i = 0; i < kWorkloadClassCount; ++i) {
    EXPECT_EQ(all[i].name, names[i]);
    EXPECT_EQ(all[i].pulls, i == 3 ? 2u : 0u);
  }
  EXPECT_EQ(all[3].best_offset_mv, -15);
}

TEST(CurrentArmClockGain, UsesTheCurrentArm) {
  ArmStatsTable table{};
  BucketStats& b = table[index_of(WorkloadClass::CpuHeavy)];
  b[0] = pulled(0.5f, 2000.0f);
  b[5] = pulled(0.6f, 1900.0f);
  CurrentArms current{};
  current[index_of(WorkloadClass::CpuHeavy)] = 5;
  // (1900 / 2000 - 1) x 100 = -5; the current arm is used even though it is not the best.
  const ClockGain g = current_arm_clock_gain(table, current, WorkloadClass::CpuHeavy);
  EXPECT_TRUE(g.valid);
  EXPECT_FLOAT_EQ(g.pct, -5.0f);
  current[index_of(WorkloadClass::CpuHeavy)] = 6;  // untried
  EXPECT_EQ(current_arm_clock_gain(table, current, WorkloadClass::CpuHeavy), ClockGain{});
  // An index past the table is held to arm 8: (2200 / 2000 - 1) x 100 = 10.
  current[index_of(WorkloadClass::CpuHeavy)] = 42;  // limited to the last arm
  b[8] = pulled(0.1f, 2200.0f);
  EXPECT_FLOAT_EQ(current_arm_clock_gain(table, current, WorkloadClass::CpuHeavy).pct, 10.0f);
}

}  // namespace
}  // namespace corvane

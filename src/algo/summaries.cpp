/*
 * Turns the bandit's per-bucket arm statistics into status figures. best_arm picks the arm a
 * summary reports, and clock_gain compares that arm's mean clock with the stock arm's.
 * bucket_summary joins both with the arm's offset and cap from the arm table, and bucket_summaries
 * repeats it for every class. current_arm_clock_gain applies clock_gain to a bucket's current arm
 * instead.
 */
#include "algo/summaries.h"

#include "core/numeric.h"

namespace corvane {
namespace {

constexpr float kMinStockMhz = 100.0f;

}  // namespace

ClockGain clock_gain(const BucketStats& stats, std::size_t arm) {
  const ArmStats& stock = stats[kStockArm];
  if (arm >= kArmCount) return {};
  const ArmStats& chosen = stats[arm];
  // The negated comparison also rejects a stock mean that is not a number; the 100 MHz floor keeps
  // the division away from tiny denominators.
  if (stock.pulls == 0 || !(stock.mean_mhz >= kMinStockMhz) || chosen.pulls == 0) return {};
  // Stock 2000 MHz and chosen 2100 MHz give (2100 - 2000) / 2000 * 100 = 5 %.
  const float pct = (chosen.mean_mhz - stock.mean_mhz) / stock.mean_mhz * 100.0f;
  // A mean that is not a number (never produced by the bandit) gives no figure.
  if (!num::is_finite(pct)) return {};
  return {true, pct};
}

std::size_t best_arm(const BucketStats& stats) {
  bool found = false;
  std::size_t best = kStockArm;
  for (std::size_t i = 0; i < kArmCount; ++i) {
    if (stats[i].pulls == 0) continue;
    // The found flag lets the first pulled arm win whatever its reward; the >= then hands ties to
    // the later arm.
    if (!found || stats[i].reward >= stats[best].reward) {
      best = i;
      found = true;
    }
  }
  return best;
}

BucketSummary bucket_summary(const ArmTable& arms, const BucketStats& stats, WorkloadClass bucket) {
  BucketSummary s;
  s.name = std::string(display_name(bucket));
  std::uint64_t pulls = 0;
  for (const ArmStats& a : stats) pulls += a.pulls;
  // Pull counts summed over all arms saturate at the 32-bit maximum instead of wrapping.
  s.pulls = pulls > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<std::uint32_t>(pulls);
  const std::size_t best = best_arm(stats);
  const ClockGain gain = clock_gain(stats, best);
  s.gain_valid = gain.valid;
  s.clock_gain_pct = gain.pct;
  s.best_offset_mv = arms[best].offset_mv;
  s.best_cap_pct = arms[best].cap_pct;
  s.best_mean_mhz = stats[best].mean_mhz;
  s.best_throttle_free_pct = stats[best].throttle_free_pct;
  return s;
}

std::array<BucketSummary, kWorkloadClassCount> bucket_summaries(const ArmTable& arms,
                                                                const ArmStatsTable& stats) {
  std::array<BucketSummary, kWorkloadClassCount> out;
  for (std::size_t c = 0; c < kWorkloadClassCount; ++c) {
    out[c] = bucket_summary(arms, stats[c], static_cast<WorkloadClass>(c));
  }
  return out;
}

ClockGain current_arm_clock_gain(const ArmStatsTable& stats, const CurrentArms& current_arm,
                                 WorkloadClass bucket) {
  // The modulo keeps the bucket index inside the table; an arm index at or beyond kArmCount gives
  // an invalid gain in clock_gain.
  return clock_gain(stats[index_of(bucket) % kWorkloadClassCount],
                    current_arm_index(current_arm, bucket));
}

}  // namespace corvane

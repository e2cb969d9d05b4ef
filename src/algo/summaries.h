#pragma once
// Figures the status derives from the bandit's statistics: one summary per load bucket
// and the clock gain of an arm over the stock arm.

#include <array>
#include <cstdint>
#include <string>

#include "algo/bandit.h"
#include "algo/workload_class.h"

namespace corvane {

struct BucketSummary {
  std::string name;
  bool gain_valid = false;
  float clock_gain_pct = 0.0f;
  std::int32_t best_offset_mv = 0;
  std::uint32_t pulls = 0;
  float best_mean_mhz = 0.0f;
  float best_throttle_free_pct = 0.0f;
  std::uint8_t best_cap_pct = 0;
  friend bool operator==(const BucketSummary&, const BucketSummary&) = default;
};

struct ClockGain {
  bool valid = false;
  float pct = 0.0f;  // 0 when not valid
  friend bool operator==(const ClockGain&, const ClockGain&) = default;
};

// Gain of `arm`'s mean clock over the stock arm's, in percent: valid when both have been
// pulled and the stock arm's mean clock is at least 100 MHz.
ClockGain clock_gain(const BucketStats& stats, std::size_t arm);

// The best arm of a bucket: among pulled arms the highest mean reward, a later arm
// winning ties; arm 0 when none was pulled.
std::size_t best_arm(const BucketStats& stats);

BucketSummary bucket_summary(const ArmTable& arms, const BucketStats& stats, WorkloadClass bucket);

// One summary per bucket, in class order.
std::array<BucketSummary, kWorkloadClassCount> bucket_summaries(const ArmTable& arms,
                                                                const ArmStatsTable& stats);

// The clock gain of a bucket's current arm (the figure of the learning curve and the
// sample); not valid when it cannot be computed.
ClockGain current_arm_clock_gain(const ArmStatsTable& stats, const CurrentArms& current_arm,
                                 WorkloadClass bucket);

}  // namespace corvane

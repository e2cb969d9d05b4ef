#pragma once
// The contextual bandit ("learner"): nine fixed undervolt / clock-cap arms, one statistics
// table per load bucket, an upper-confidence score and a small preference for staying
// on the current arm. Its windows are credited to the arm it chose, whatever targets
// the policy put in force.

#include <array>
#include <cstddef>
#include <cstdint>

#include "algo/workload_class.h"
#include "algo/thermal_mode.h"

namespace corvane {

struct DaemonState;
struct TuningConfig;

struct BanditArm {
  std::int32_t offset_mv = 0;  // CPU undervolt offset
  std::uint8_t cap_pct = 100;  // clock cap
  friend bool operator==(const BanditArm&, const BanditArm&) = default;
};

inline constexpr std::size_t kArmCount = 9;
inline constexpr std::size_t kStockArm = 0;
using ArmTable = std::array<BanditArm, kArmCount>;

inline constexpr ArmTable kBanditArms = {{
    {0, 100},
    {-15, 100},
    {-30, 100},
    {-45, 96},
    {-60, 93},
    {-75, 90},
    {-90, 86},
    {-60, 84},
    {-45, 78},
}};

struct ArmStats {
  std::uint32_t pulls = 0;
  float reward = 0.0f;
  float mean_mhz = 0.0f;
  float throttle_free_pct = 100.0f;
  float mean_temp_c = 0.0f;
  friend bool operator==(const ArmStats&, const ArmStats&) = default;
};

using BucketStats = std::array<ArmStats, kArmCount>;
using ArmStatsTable = std::array<BucketStats, kWorkloadClassCount>;
using CurrentArms = std::array<std::size_t, kWorkloadClassCount>;

// The cycles since the window was last credited.
struct RewardWindow {
  double sum_mhz = 0.0;
  double sum_temp_c = 0.0;
  float seconds = 0.0f;
  float throttled_s = 0.0f;
  std::uint32_t samples = 0;
  WorkloadClass bucket = WorkloadClass::Idle;
  friend bool operator==(const RewardWindow&, const RewardWindow&) = default;
};

// Window lengths, seconds: a full window, and the shortest one worth crediting when the
// bucket changes.
inline constexpr float kRewardWindowS = 10.0f;
inline constexpr float kMinPartialWindowS = 5.0f;

// The highest cap the bandit may pick in a thermal mode (COOL GLIDE .. EMERGENCY COOL:
// 100, 100, 96, 90, 80).
float bandit_cap_limit(ThermalMode mode);

// Credits the running window to the statistics of `window_arm` in the window's bucket,
// when it holds at least one sample and at least min_seconds. Does not empty the window.
void update_arm_reward(DaemonState& state, float target_cpu_temp_c, float min_seconds);

struct ArmChoice {
  std::size_t index = kStockArm;
  std::int32_t offset_mv = 0;
  std::uint8_t cap_pct = 100;
  friend bool operator==(const ArmChoice&, const ArmChoice&) = default;
};

// Picks the arm for `bucket` and stores it as that bucket's current arm.
// cpu_safe_floor_mv and cpu_min_clock_cap_pct are the configuration's values (clamped
// here); bandit_bonus is the predictor's advisory bonus (limited to +-0.03 here).
ArmChoice choose_arm(const ArmTable& arms, const ArmStatsTable& stats, CurrentArms& current_arm,
                     WorkloadClass bucket, std::int32_t cpu_safe_floor_mv,
                     float cpu_min_clock_cap_pct, float cap_limit_pct, float bandit_bonus);

// What one cycle adds to the reward window.
struct WindowCycle {
  WorkloadClass bucket = WorkloadClass::Idle;
  float step_s = 0.0f;          // the filter's step time
  std::uint32_t cpu_mhz = 0;    // the sample's CPU clock
  float raw_cpu_temp_c = 0.0f;  // the sample's unfiltered CPU temperature
  bool throttled = false;
};

// The bandit's per-cycle window handling: a bucket change closes the window early
// (credited when at least 5 s long) and picks an arm for the new bucket; then the cycle
// is added, and a window of 10 s is credited and a new arm picked under the cap limit
// of the state's current thermal mode. Call after the mode of the cycle is chosen.
void advance_reward_window(DaemonState& state, const TuningConfig& tuning, const WindowCycle& cycle,
                           float bandit_bonus);

// The bucket's current arm, limited to the last arm index.
std::size_t current_arm_index(const CurrentArms& current_arm, WorkloadClass bucket);

}  // namespace corvane

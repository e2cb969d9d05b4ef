#pragma once
// What each thermal policy asks of the hardware in each thermal mode: the bandit's arm
// under Auto Adaptive, fixed tables under Conservative and Max Cooling, the user's values
// under Manual Override. The watchdog and the offset-cap coupling limit the result.

#include <cstdint>

#include "algo/bandit.h"
#include "config/config_enums.h"
#include "algo/thermal_mode.h"

namespace corvane {

struct TuningConfig;

// Knee: the offset beyond which each further 10 mV costs `gain` percent of clock cap.
// Limit: the deepest offset the fixed-table policies may ask for.
struct PolicyProfile {
  std::int32_t cpu_knee_mv = -35;
  float cpu_gain = 2.2f;
  std::int32_t cpu_limit_mv = -110;
  std::int32_t gpu_knee_mv = -45;
  float gpu_gain = 2.0f;
  std::int32_t gpu_limit_mv = -125;
  friend bool operator==(const PolicyProfile&, const PolicyProfile&) = default;
};

PolicyProfile policy_profile(ThermalPolicy policy);

struct PolicyTargets {
  std::int32_t cpu_offset_mv = 0;
  float cpu_cap_pct = 100.0f;
  std::int32_t gpu_offset_mv = 0;
  float gpu_cap_pct = 100.0f;
  friend bool operator==(const PolicyTargets&, const PolicyTargets&) = default;
};

struct PolicyInputs {
  ThermalPolicy policy = ThermalPolicy::AutoAdaptive;
  ThermalMode mode = ThermalMode::CoolGlide;
  BanditArm arm;              // the current arm of the cycle's bucket
  float cpu_severity = 0.0f;  // 0..1, from the mode selection
  float gpu_severity = 0.0f;
  std::int32_t cpu_verified_mv = 0;  // the watchdog domains' verified offsets
  std::int32_t gpu_verified_mv = 0;
  bool gpu_present = false;
};

// The GPU offset that goes with a CPU offset: 1.15 times it, rounded half away from
// zero in single precision (-90 mV gives -104).
std::int32_t gpu_offset_for(std::int32_t cpu_offset_mv);

// Targets of the cycle. Offsets are never positive and caps never above 100 %; without
// a GPU the GPU targets are 0 mV and 100 %.
PolicyTargets policy_targets(const PolicyInputs& in, const TuningConfig& tuning,
                             const PolicyProfile& profile);

}  // namespace corvane

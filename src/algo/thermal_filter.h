#pragma once
// Smoothing of the raw telemetry over real time, and the predictor's input features.

#include <array>
#include <cstdint>

#include "hardware/telemetry_reading.h"

namespace corvane {

// Time constants of the averages, seconds.
inline constexpr float kTempTimeConstantS = 2.0f;
inline constexpr float kSlopeTimeConstantS = 3.0f;
inline constexpr float kThrottleFreeTimeConstantS = 20.0f;
// A gap longer than this between cycles restarts the averages from the new reading.
inline constexpr float kFilterResetGapS = 5.0f;
inline constexpr float kMinFilterStepS = 0.05f;

struct ThermalFilter {
  float cpu_temp_ema_c = 48.0f;
  float gpu_temp_ema_c = 45.0f;
  float cpu_slope_c_per_s = 0.0f;
  float gpu_slope_c_per_s = 0.0f;
  float cpu_load_ema_pct = 0.0f;
  float gpu_load_ema_pct = 0.0f;
  float last_dt_s = 1.0f;
  bool initialized = false;

  // One cycle: updates the averages and the controller's throttle-free average
  // (percent) from the reading. dt_s is the time since the previous cycle started.
  void update(float& throttle_free_ema_pct, const TelemetryReading& reading, float dt_s);

  friend bool operator==(const ThermalFilter&, const ThermalFilter&) = default;
};

inline constexpr std::size_t kFeatureCount = 8;
using FeatureVector = std::array<float, kFeatureCount>;

// The eight predictor inputs x0..x7; every one is finite (a non-finite value becomes 0).
// previous_cpu_offset_mv is the final CPU offset of the previous cycle.
FeatureVector compute_features(const ThermalFilter& filter, bool gpu_present, float gpu_power_w,
                               float gpu_power_limit_w, std::int32_t previous_cpu_offset_mv);

}  // namespace corvane

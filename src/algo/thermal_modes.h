#pragma once
// Thermal mode selection: a bypass straight to EMERGENCY COOL, escalation on the lead
// temperature (filtered temperature plus trend plus the predictor's advisory bonus)
// after a 3 s dwell, relaxation on the filtered temperature only after a longer dwell
// (8 s, 6 s out of EMERGENCY COOL, which always relaxes to THERMAL CLAMP first).

#include "algo/thermal_mode.h"

namespace corvane {

struct DaemonState;

// The temperatures of one domain that the mode logic compares against.
struct ModeLimits {
  float target_c;     // T: escalation reference
  float emergency_c;  // E: bypass threshold
  float relax_c;      // R: top relaxation level
};

// CPU: T = clamp(target, 65, 92), E = min(T + 10, 95), R = min(T + 4, 89).
ModeLimits cpu_mode_limits(float target_cpu_temp_c);
// GPU: T = clamp(target, 60, 86), E = min(T + 9, 88), R = min(T + 3, 82).
ModeLimits gpu_mode_limits(float target_gpu_temp_c);

struct ModeInputs {
  float target_cpu_temp_c = 82.0f;  // the configuration's targets
  float target_gpu_temp_c = 76.0f;
  float raw_cpu_temp_c = 0.0f;  // the sample's unfiltered temperatures
  float raw_gpu_temp_c = 0.0f;
  bool cpu_throttling = false;
  bool gpu_throttling = false;
  bool gpu_present = false;
  float cpu_lead_bonus_c = 0.0f;  // the predictor's bonuses (limited to 0..4 here)
  float gpu_lead_bonus_c = 0.0f;
};

struct ModeOutcome {
  float cpu_lead_c = 0.0f;
  float gpu_lead_c = 0.0f;
  float cpu_severity = 0.0f;  // 0..1
  float gpu_severity = 0.0f;  // 0..1, 0 without a GPU
};

// Reads the state's filter; updates its mode, dwell timer and decision text. Call after
// the filter's update of the cycle.
ModeOutcome choose_thermal_mode(DaemonState& state, const ModeInputs& in);

}  // namespace corvane

#pragma once
// What the controller publishes about its decisions for the Algorithm view: the workload
// bucket, the decision text, the bandit's bucket summaries, the predictor's learning curve
// and forecasts, and the watchdog's progress. Plain values.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "algo/mae_point.h"
#include "algo/summaries.h"
#include "algo/thermal_mode.h"

namespace corvane {

struct DaemonState;
struct DecisionStep;

struct AlgorithmStatus {
  std::string active_bucket;
  std::string decision;
  std::vector<BucketSummary>
      buckets;                        // one per load bucket once the daemon published; empty before
  std::vector<MaePoint> mae_history;  // oldest first
  bool cpu_forecast_valid = false;
  float cpu_forecast_c = 0.0f;
  bool gpu_forecast_valid = false;
  float gpu_forecast_c = 0.0f;
  std::uint64_t samples_trained = 0;
  float cpu_lead_c = 0.0f;
  float gpu_lead_c = 0.0f;
  float mode_dwell_s = 0.0f;
  float cpu_probe_progress = 0.0f;
  float gpu_probe_progress = 0.0f;
  std::uint32_t max_consecutive_faults = 0;
  float cpu_mae_c = 0.0f;
  float gpu_mae_c = 0.0f;
  float confidence = 0.0f;
  float weight_norm = 0.0f;
  bool safe_mode_locked = false;
  std::optional<std::string> safe_mode_note;  // why the lock, when the fault counts do not say
  bool neural_enabled = false;
  ThermalMode mode = ThermalMode::CoolGlide;
  friend bool operator==(const AlgorithmStatus&, const AlgorithmStatus&) = default;
};

// The status of a cycle, from the controller state after its decision step.
AlgorithmStatus build_algorithm_status(const DaemonState& state, const DecisionStep& step);

}  // namespace corvane

#pragma once
// One control decision, from a fresh reading to the final offsets, caps and clock limits,
// with no input or output of its own: the daemon loop samples before it, and writes,
// logs and publishes after it. Order: neural switch, policy profile, filter, features
// and load bucket, predictor, thermal mode, bandit window, policy targets, watchdog
// probe steps, offset-cap coupling, last targets, clock limits.

#include <cstdint>

#include "algo/coupling.h"
#include "algo/neural_predictor.h"
#include "algo/policy_targets.h"
#include "algo/summaries.h"
#include "algo/thermal_filter.h"
#include "algo/thermal_modes.h"
#include "algo/watchdog_probe.h"
#include "algo/workload_class.h"

namespace corvane {

struct AppConfig;
struct DaemonState;
struct TelemetryReading;

struct DecisionStep {
  WorkloadClass bucket = WorkloadClass::Idle;
  bool throttled = false;
  FeatureVector features{};
  float headroom_target = 0.0f;
  PredictorOutput prediction;  // all zero while the predictor is disabled
  ModeOutcome mode;            // leads and severities; the mode itself is in the state
  ClockGain clock_gain;        // the bucket's current arm after the window handling
  PolicyTargets targets;       // before the watchdog and the coupling
  ProbeResult cpu_probe;
  ProbeResult gpu_probe;          // not stepped (no change) without a GPU
  std::int32_t cpu_floor_mv = 0;  // floor in force of each domain
  std::int32_t gpu_floor_mv = 0;
  CoupledTarget cpu;  // final values, also stored as the state's last targets
  CoupledTarget gpu;  // 0 mV and 100 % without a GPU
  std::uint32_t cpu_clock_limit_mhz = 0;
  std::uint32_t gpu_clock_limit_mhz = 0;

  // A watchdog record changed: the state file must be saved.
  bool watchdog_changed() const { return cpu_probe.changed || gpu_probe.changed; }
};

// dt_s: seconds since the previous cycle started, as the loop measured it (clamped to
// 0.1..10 there).
DecisionStep run_decision_step(DaemonState& state, const AppConfig& config,
                               const TelemetryReading& reading, float dt_s);

}  // namespace corvane

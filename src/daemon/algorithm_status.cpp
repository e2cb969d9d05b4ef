/*
 * Copies one control cycle's results into the plain AlgorithmStatus that the Algorithm view reads.
 * Figures about this cycle's decision, such as the bucket, forecasts, leads and confidence, come
 * from the DecisionStep. Learned and running figures, such as the bandit summaries, the
 * predictor's error history, the dwell time and the watchdog counts, come from DaemonState. Call
 * it after the cycle's decision step, so that both sources describe the same cycle.
 */
#include "daemon/algorithm_status.h"

#include "algo/daemon_state.h"
#include "algo/decision_step.h"
#include "algo/watchdog_probe.h"

namespace corvane {

AlgorithmStatus build_algorithm_status(const DaemonState& state, const DecisionStep& step) {
  AlgorithmStatus s;
  // Copied into an owned string so the status carries its own text.
  s.active_bucket = std::string(display_name(step.bucket));
  compose_status_decision(s.decision, state.cpu_domain, state.gpu_domain, state.decision);
  // Whatever container bucket_summaries returns is copied into the status's vector.
  const auto summaries = bucket_summaries(state.arms, state.arm_stats);
  s.buckets.assign(summaries.begin(), summaries.end());
  s.mae_history = state.predictor.mae_history;
  s.cpu_forecast_valid = step.prediction.cpu_forecast_valid;
  s.cpu_forecast_c = step.prediction.cpu_forecast_c;
  s.gpu_forecast_valid = step.prediction.gpu_forecast_valid;
  s.gpu_forecast_c = step.prediction.gpu_forecast_c;
  s.samples_trained = state.predictor.samples_trained;
  s.cpu_lead_c = step.mode.cpu_lead_c;
  s.gpu_lead_c = step.mode.gpu_lead_c;
  s.mode_dwell_s = state.mode_dwell_s;
  s.cpu_probe_progress = probe_progress(state.cpu_domain);
  s.gpu_probe_progress = probe_progress(state.gpu_domain);
  s.max_consecutive_faults = max_consecutive_faults(state.cpu_domain, state.gpu_domain);
  s.cpu_mae_c = state.predictor.cpu_mae_c;
  s.gpu_mae_c = state.predictor.gpu_mae_c;
  s.confidence = step.prediction.confidence;
  s.weight_norm = state.predictor.weight_norm();
  // The status counts as locked when either domain is locked.
  s.safe_mode_locked = state.cpu_domain.safe_mode_locked || state.gpu_domain.safe_mode_locked;
  // The note is set only while locked, so it stays empty otherwise and an unlocked status compares
  // equal regardless of an old note.
  if (s.safe_mode_locked) s.safe_mode_note = state.watchdog_lock_note;
  s.neural_enabled = state.predictor.enabled;
  s.mode = state.mode;
  return s;
}

}  // namespace corvane

/*
 * Runs one control cycle on the daemon state, each stage feeding the next. The filter must update
 * before the features and the load bucket are computed. The reward window must advance before the
 * bucket's arm is read for the policy targets. Both watchdog probes must run before their floors
 * in force are taken for the coupling. The coupled targets stored at the end are what the next
 * cycle's feature computation reads as the last CPU offset.
 */
#include "algo/decision_step.h"

#include "algo/bandit.h"
#include "algo/daemon_state.h"
#include "config/app_config.h"
#include "config/limits.h"
#include "core/numeric.h"
#include "hardware/telemetry_reading.h"

namespace corvane {

DecisionStep run_decision_step(DaemonState& state, const AppConfig& config,
                               const TelemetryReading& reading, float dt_s) {
  const TuningConfig& tuning = config.tuning;
  DecisionStep out;

  // The predictor's flag follows the configuration only when the configured value differs from the
  // one last seen; otherwise it is left as it is.
  if (config.algo.experimental_neural_enabled != state.neural_switch_seen) {
    state.predictor.enabled = config.algo.experimental_neural_enabled;
    state.neural_switch_seen = config.algo.experimental_neural_enabled;
  }
  state.profile = policy_profile(tuning.policy);

  // From here on, the filter's own step time, not dt_s, drives the predictor and the probes.
  state.filter.update(state.throttle_free_ema_pct, reading, dt_s);
  const ThermalFilter& f = state.filter;
  const float step_s = f.last_dt_s;
  const bool gpu = reading.gpu_present;
  out.throttled = reading.cpu_throttling || (gpu && reading.gpu_throttling);

  out.features = compute_features(f, gpu, reading.gpu_power_w, reading.gpu_power_limit_w,
                                  state.last_cpu_offset_mv);
  out.bucket = classify_workload(f.cpu_load_ema_pct, f.gpu_load_ema_pct, gpu);

  // This is the gain of the bucket's arm before the reward window may switch arms, and it is what
  // the predictor logs. out.clock_gain is read again after the window.
  const ClockGain curve_gain =
      current_arm_clock_gain(state.arm_stats, state.current_arm, out.bucket);
  // The margin is scaled so that 25 deg C below target gives 1. With a target of 80, an average of
  // 70 gives 0.4 and an average of 90 gives -0.4. The value is clamped to -0.8 from 100 up.
  // Throttling forces -1, which is below that clamp.
  out.headroom_target =
      out.throttled
          ? -1.0f
          : num::clamp((tuning.target_cpu_temp_c - f.cpu_temp_ema_c) / 25.0f, -0.8f, 1.0f);

  if (state.predictor.enabled) {
    out.prediction =
        predictor_step(state.predictor, {step_s, out.features, f.cpu_temp_ema_c, f.gpu_temp_ema_c,
                                         gpu, out.headroom_target, curve_gain.pct});
  }

  // Uses the raw temperatures and throttle flags, not the averages, plus the lead bonuses, which
  // are zero while the predictor is disabled.
  out.mode = choose_thermal_mode(
      state, {tuning.target_cpu_temp_c, tuning.target_gpu_temp_c, reading.cpu_temp_c,
              reading.gpu_temp_c, reading.cpu_throttling, reading.gpu_throttling, gpu,
              out.prediction.cpu_lead_bonus_c, out.prediction.gpu_lead_bonus_c});

  advance_reward_window(state, tuning,
                        {out.bucket, step_s, reading.cpu_mhz, reading.cpu_temp_c, out.throttled},
                        out.prediction.bandit_bonus);
  out.clock_gain = current_arm_clock_gain(state.arm_stats, state.current_arm, out.bucket);

  // The arm is read after the window, so an arm chosen there already shapes this cycle's targets.
  const BanditArm arm = state.arms[current_arm_index(state.current_arm, out.bucket)];
  out.targets = policy_targets(
      {tuning.policy, state.mode, arm, out.mode.cpu_severity, out.mode.gpu_severity,
       state.cpu_domain.verified_stable_mv, state.gpu_domain.verified_stable_mv, gpu},
      tuning, state.profile);

  const bool live = tuning.control_mode == ControlMode::LiveHardware;
  // Each probe takes the policy offset and returns the offset to apply. Without a GPU, the GPU
  // probe keeps its default result.
  out.cpu_probe = probe_step(state.cpu_domain, out.targets.cpu_offset_mv, tuning.cpu_safe_floor_mv,
                             f.cpu_load_ema_pct, step_s, live);
  if (gpu) {
    out.gpu_probe = probe_step(state.gpu_domain, out.targets.gpu_offset_mv,
                               tuning.gpu_safe_floor_mv, f.gpu_load_ema_pct, step_s, live);
  }

  out.cpu_floor_mv = floor_in_force(state.cpu_domain, tuning.cpu_safe_floor_mv);
  out.gpu_floor_mv = floor_in_force(state.gpu_domain, tuning.gpu_safe_floor_mv);
  // Before coupling, the policy cap is clamped into the cap range, becoming 100 when it is not a
  // number. The floor in force limits the offset, not the configured floor.
  out.cpu = couple_offset_and_cap(
      state.profile.cpu_knee_mv, state.profile.cpu_gain, out.cpu_probe.offset_mv,
      num::clamp_or(out.targets.cpu_cap_pct, limits::kClockCapPct, 100.0f), out.cpu_floor_mv,
      tuning.cpu_min_clock_cap_pct);
  if (gpu) {
    out.gpu = couple_offset_and_cap(
        state.profile.gpu_knee_mv, state.profile.gpu_gain, out.gpu_probe.offset_mv,
        num::clamp_or(out.targets.gpu_cap_pct, limits::kClockCapPct, 100.0f), out.gpu_floor_mv,
        tuning.gpu_min_clock_cap_pct);
  }

  // The GPU values are stored even without a GPU, where they stay at 0 mV and 100 %.
  state.last_cpu_offset_mv = out.cpu.offset_mv;
  state.last_cpu_cap_pct = out.cpu.cap_pct;
  state.last_gpu_offset_mv = out.gpu.offset_mv;
  state.last_gpu_cap_pct = out.gpu.cap_pct;

  // For example, a 90 % cap on a 4000 MHz base gives 3600 MHz.
  out.cpu_clock_limit_mhz = clock_limit_mhz(out.cpu.cap_pct, state.cpu_base_mhz);
  out.gpu_clock_limit_mhz = clock_limit_mhz(out.gpu.cap_pct, state.gpu_max_mhz);
  return out;
}

}  // namespace corvane

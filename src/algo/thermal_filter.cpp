/*
 * Smooths each cycle's telemetry into per-domain temperature, slope and load averages and turns
 * them into the predictor's eight features. update either restarts every average from the reading,
 * on the first call or after a gap over kFilterResetGapS, or blends each average toward the
 * reading with weights set by the step length. It then moves the caller's throttle-free average
 * toward 0 or 100 %. compute_features only reads the result.
 */
#include "algo/thermal_filter.h"

#include <cmath>

#include "core/numeric.h"

namespace corvane {
namespace {

// A reading that is not a number keeps the current average; otherwise it is held to
// the physically plausible range.
float input_or_current(float reading, float lo, float hi, float current) {
  return num::is_finite(reading) ? num::clamp(reading, lo, hi) : current;
}

}  // namespace

void ThermalFilter::update(float& throttle_free_ema_pct, const TelemetryReading& reading,
                           float dt_s) {
  // On the first call a missing temperature falls back to the default averages, 48 °C for the CPU
  // and 45 °C for the GPU.
  const float cpu_temp = input_or_current(reading.cpu_temp_c, 0.0f, 130.0f, cpu_temp_ema_c);
  const float gpu_temp = input_or_current(reading.gpu_temp_c, 0.0f, 130.0f, gpu_temp_ema_c);
  const float cpu_load = input_or_current(reading.cpu_load_pct, 0.0f, 100.0f, cpu_load_ema_pct);
  const float gpu_load = input_or_current(reading.gpu_load_pct, 0.0f, 100.0f, gpu_load_ema_pct);

  // A step time that is not a number credits no time at all (the shortest step): the
  // dwell and probe timers that follow it must never run ahead of real time.
  const float dt = std::isnan(dt_s) ? kMinFilterStepS : dt_s;

  // An infinite gap also resets. A negative one does not, and the blend below raises it to
  // kMinFilterStepS.
  if (dt > kFilterResetGapS || !initialized) {
    cpu_temp_ema_c = cpu_temp;
    gpu_temp_ema_c = gpu_temp;
    cpu_slope_c_per_s = 0.0f;
    gpu_slope_c_per_s = 0.0f;
    cpu_load_ema_pct = cpu_load;
    gpu_load_ema_pct = gpu_load;
    // Clamping keeps the throttle-free weight finite after a long or infinite gap, which counts as
    // a 5 s step.
    last_dt_s = num::clamp(dt, kMinFilterStepS, kFilterResetGapS);
    initialized = true;
  } else {
    const float d = num::max_num(dt, kMinFilterStepS);
    const float a_temp = num::smoothing_weight(d, kTempTimeConstantS);
    const float a_slope = num::smoothing_weight(d, kSlopeTimeConstantS);

    const float old_cpu = cpu_temp_ema_c;
    cpu_temp_ema_c = old_cpu + a_temp * (cpu_temp - old_cpu);
    // The slope follows the filtered temperature, not the raw one: a move from 60 to 61 °C over d
    // = 0.5 s is an instant slope of 2 °C/s before smoothing.
    const float cpu_instant = (cpu_temp_ema_c - old_cpu) / d;
    cpu_slope_c_per_s = cpu_slope_c_per_s + a_slope * (cpu_instant - cpu_slope_c_per_s);

    const float old_gpu = gpu_temp_ema_c;
    gpu_temp_ema_c = old_gpu + a_temp * (gpu_temp - old_gpu);
    const float gpu_instant = (gpu_temp_ema_c - old_gpu) / d;
    gpu_slope_c_per_s = gpu_slope_c_per_s + a_slope * (gpu_instant - gpu_slope_c_per_s);

    cpu_load_ema_pct = cpu_load_ema_pct + a_temp * (cpu_load - cpu_load_ema_pct);
    gpu_load_ema_pct = gpu_load_ema_pct + a_temp * (gpu_load - gpu_load_ema_pct);
    last_dt_s = d;
  }

  const bool throttled = reading.cpu_throttling || (reading.gpu_present && reading.gpu_throttling);
  const float target = throttled ? 0.0f : 100.0f;
  throttle_free_ema_pct =
      throttle_free_ema_pct + num::smoothing_weight(last_dt_s, kThrottleFreeTimeConstantS) *
                                  (target - throttle_free_ema_pct);
}

FeatureVector compute_features(const ThermalFilter& filter, bool gpu_present, float gpu_power_w,
                               float gpu_power_limit_w, std::int32_t previous_cpu_offset_mv) {
  const float gpu_load_share = num::clamp(filter.gpu_load_ema_pct / 100.0f, 0.0f, 1.0f);
  // With a limit above 1 W, power beyond the limit is allowed up to a share of 1.5; otherwise the
  // load share stands in.
  const float gpu_power_share = (gpu_present && gpu_power_limit_w > 1.0f)
                                    ? num::clamp(gpu_power_w / gpu_power_limit_w, 0.0f, 1.5f)
                                    : gpu_load_share;
  // Temperatures are centred on 50 °C per 50 °C (75 °C gives 0.5) and slopes are per 5 °C/s. The
  // offset is per -150 mV, so -90 mV gives 0.6 and a positive offset gives 0.
  FeatureVector x = {
      num::clamp((filter.cpu_temp_ema_c - 50.0f) / 50.0f, -1.0f, 1.5f),
      num::clamp((filter.gpu_temp_ema_c - 50.0f) / 50.0f, -1.0f, 1.5f),
      num::clamp(filter.cpu_slope_c_per_s / 5.0f, -1.0f, 1.0f),
      num::clamp(filter.gpu_slope_c_per_s / 5.0f, -1.0f, 1.0f),
      num::clamp(filter.cpu_load_ema_pct / 100.0f, 0.0f, 1.0f),
      gpu_load_share,
      num::clamp(static_cast<float>(previous_cpu_offset_mv) / -150.0f, 0.0f, 1.0f),
      gpu_power_share,
  };
  for (float& v : x) v = num::finite_or(v, 0.0f);
  return x;
}

}  // namespace corvane

/*
 * Builds the published telemetry sample from one hardware reading. make_telemetry_sample copies
 * the reading's measurements, stamps the settings' control mode and policy, adds CPU and GPU
 * thermal stages judged against the settings' targets, and takes the domain readouts, slopes,
 * clock gain and thermal mode from the cycle's control state. sample_telemetry is the start-up
 * path: before any control cycle it derives a stock control state from the reading alone and goes
 * through the same builder.
 */
#include "daemon/telemetry_sample.h"

#include <utility>

namespace corvane {
namespace {

// Only the maxima come from the reading; every other control field keeps its default (no clock
// gain, zero slopes, CoolGlide). Either domain throttling gives 0: cpu_throttling true with
// gpu_throttling false still yields 0.0.
SampleControl control_before_first_cycle(const TelemetryReading& reading) {
  SampleControl control;
  control.cpu.max_mhz = reading.cpu_max_mhz;
  control.gpu.max_mhz = reading.gpu_max_mhz;
  control.throttle_free_pct = reading.cpu_throttling || reading.gpu_throttling ? 0.0f : 100.0f;
  return control;
}

}  // namespace

TelemetrySample make_telemetry_sample(TelemetryReading reading, const SampleSettings& settings,
                                      const SampleControl& control) {
  // Stages are judged first, while `reading` is still whole, because the initializer below moves
  // its strings out.
  const ThermalStages stages =
      thermal_stages(reading, settings.target_cpu_temp_c, settings.target_gpu_temp_c);
  // Designated initializers must follow TelemetrySample's declaration order. The four strings are
  // moved out of the by-value `reading`; all other fields are copied.
  return TelemetrySample{
      .time_label = std::move(reading.time_label),
      .cpu_name = std::move(reading.cpu_name),
      .gpu_name = std::move(reading.gpu_name),
      .gpu_throttle_reasons = std::move(reading.gpu_throttle_reasons),
      .cpu = control.cpu,
      .gpu = control.gpu,
      .clock_gain_valid = control.clock_gain_valid,
      .clock_gain_pct = control.clock_gain_pct,
      .timestamp_ms = reading.timestamp_ms,
      .cpu_temp_c = reading.cpu_temp_c,
      .cpu_load_pct = reading.cpu_load_pct,
      .cpu_mhz = reading.cpu_mhz,
      .cpu_max_mhz = reading.cpu_max_mhz,
      .cpu_limit_mhz = reading.cpu_limit_mhz,
      .gpu_temp_c = reading.gpu_temp_c,
      .gpu_load_pct = reading.gpu_load_pct,
      .gpu_mhz = reading.gpu_mhz,
      .gpu_max_mhz = reading.gpu_max_mhz,
      .gpu_power_w = reading.gpu_power_w,
      .gpu_power_limit_w = reading.gpu_power_limit_w,
      .cpu_slope_c_per_s = control.cpu_slope_c_per_s,
      .gpu_slope_c_per_s = control.gpu_slope_c_per_s,
      .throttle_free_pct = control.throttle_free_pct,
      .cpu_estimated = reading.cpu_estimated,
      .cpu_throttling = reading.cpu_throttling,
      .gpu_present = reading.gpu_present,
      .gpu_throttling = reading.gpu_throttling,
      .control_mode = settings.control_mode,
      .temp_source = reading.temp_source,
      .cpu_stage = stages.cpu,
      .gpu_stage = stages.gpu,
      .policy = settings.policy,
      .thermal_mode = control.thermal_mode,
  };
}

TelemetrySample sample_telemetry(const TelemetryReading& reading, ControlMode control_mode,
                                 ThermalPolicy policy, float target_cpu_temp_c,
                                 float target_gpu_temp_c) {
  // The const reading is copied into make_telemetry_sample's by-value parameter. The braced list
  // fills SampleSettings in field order: mode, policy, CPU target, GPU target.
  return make_telemetry_sample(reading,
                               {control_mode, policy, target_cpu_temp_c, target_gpu_temp_c},
                               control_before_first_cycle(reading));
}

}  // namespace corvane

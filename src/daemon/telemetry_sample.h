#pragma once
// The published telemetry sample: one reading of the machine, the thermal stages the
// daemon judged from it and the daemon's control state of the cycle. The window, the
// CSV export and the shared status read it. Plain values; copying is a deep copy.

#include <cstdint>
#include <optional>
#include <string>

#include "algo/thermal_mode.h"
#include "algo/thermal_stage.h"
#include "config/config_enums.h"
#include "hardware/telemetry_reading.h"

namespace corvane {

// The daemon's view of one domain (CPU or GPU) in a cycle.
struct DomainReadout {
  std::optional<std::int32_t> pending_mv;
  std::int32_t offset_mv = 0;
  std::int32_t verified_stable_mv = 0;
  std::int32_t safe_floor_mv = -110;
  float cap_pct = 100.0f;
  std::uint32_t clock_limit_mhz = 0;
  std::uint32_t max_mhz = 0;
  friend bool operator==(const DomainReadout&, const DomainReadout&) = default;
};

struct TelemetrySample {
  std::string time_label;
  std::string cpu_name;
  std::string gpu_name;
  std::string gpu_throttle_reasons = "Unavailable";
  DomainReadout cpu;
  DomainReadout gpu;
  bool clock_gain_valid = false;
  float clock_gain_pct = 0.0f;
  std::uint64_t timestamp_ms = 0;
  float cpu_temp_c = 0.0f;
  float cpu_load_pct = 0.0f;
  std::uint32_t cpu_mhz = 0;
  std::uint32_t cpu_max_mhz = 0;
  std::uint32_t cpu_limit_mhz = 0;
  float gpu_temp_c = 0.0f;
  float gpu_load_pct = 0.0f;
  std::uint32_t gpu_mhz = 0;
  std::uint32_t gpu_max_mhz = 0;
  float gpu_power_w = 0.0f;
  float gpu_power_limit_w = 0.0f;
  float cpu_slope_c_per_s = 0.0f;
  float gpu_slope_c_per_s = 0.0f;
  float throttle_free_pct = 100.0f;
  bool cpu_estimated = false;
  bool cpu_throttling = false;
  bool gpu_present = false;
  bool gpu_throttling = false;
  ControlMode control_mode = ControlMode::Simulation;
  TempSource temp_source = TempSource::Estimator;
  ThermalStage cpu_stage = ThermalStage::Cool;
  ThermalStage gpu_stage = ThermalStage::Cool;
  ThermalPolicy policy = ThermalPolicy::AutoAdaptive;
  ThermalMode thermal_mode = ThermalMode::CoolGlide;

  friend bool operator==(const TelemetrySample&, const TelemetrySample&) = default;
};

// The configuration a sample is judged against and stamped with.
struct SampleSettings {
  ControlMode control_mode = ControlMode::Simulation;
  ThermalPolicy policy = ThermalPolicy::AutoAdaptive;
  float target_cpu_temp_c = 82.0f;
  float target_gpu_temp_c = 76.0f;
};

// The daemon's control state of one cycle, as the sample publishes it.
struct SampleControl {
  DomainReadout cpu;
  DomainReadout gpu;
  bool clock_gain_valid = false;
  float clock_gain_pct = 0.0f;
  float cpu_slope_c_per_s = 0.0f;
  float gpu_slope_c_per_s = 0.0f;
  float throttle_free_pct = 100.0f;
  ThermalMode thermal_mode = ThermalMode::CoolGlide;
};

// Every field once: the reading's measurements, the stages against the settings' targets,
// the settings' mode and policy, and the control state.
TelemetrySample make_telemetry_sample(TelemetryReading reading, const SampleSettings& settings,
                                      const SampleControl& control);

// The sample before the first control cycle (start-up) from the hardware's reading:
// judged against the given targets, with stock readouts whose maxima are the reading's
// clocks, no clock gain or slope, throttle-free 100 % unless the reading throttles, and
// COOL GLIDE.
TelemetrySample sample_telemetry(const TelemetryReading& reading, ControlMode control_mode,
                                 ThermalPolicy policy, float target_cpu_temp_c,
                                 float target_gpu_temp_c);

}  // namespace corvane

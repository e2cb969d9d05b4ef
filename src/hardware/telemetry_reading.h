#pragma once
// What one look at the machine measured: the CPU's load, clocks and temperature, the
// GPU's NVML readings, the throttle flags, and when it was taken. Measurements only; the
// daemon judges them and adds its control state when it publishes a sample.

#include <cstdint>
#include <string>

#include "hardware/temp_source.h"

namespace corvane {

struct TelemetryReading {
  std::string time_label;  // local time, "%H:%M:%S"
  std::string cpu_name;
  std::string gpu_name;
  std::string gpu_throttle_reasons = "Unavailable";
  std::uint64_t timestamp_ms = 0;  // Unix time; 0 before 1970
  float cpu_temp_c = 0.0f;
  float cpu_load_pct = 0.0f;
  std::uint32_t cpu_mhz = 0;
  std::uint32_t cpu_max_mhz = 0;  // largest processor maximum seen so far
  std::uint32_t cpu_limit_mhz = 0;
  float gpu_temp_c = 0.0f;
  float gpu_load_pct = 0.0f;
  std::uint32_t gpu_mhz = 0;
  std::uint32_t gpu_max_mhz = 0;
  float gpu_power_w = 0.0f;
  float gpu_power_limit_w = 0.0f;
  bool cpu_estimated = false;  // temp_source is the estimator
  bool cpu_throttling = false;
  bool gpu_present = false;  // the GPU temperature was read this time
  bool gpu_throttling = false;
  TempSource temp_source = TempSource::Estimator;

  friend bool operator==(const TelemetryReading&, const TelemetryReading&) = default;
};

}  // namespace corvane

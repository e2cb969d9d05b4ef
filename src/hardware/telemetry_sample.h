#pragma once
// One telemetry sample: what sampling read from the machine, completed by the daemon
// with its control state. Plain values; copying is a deep copy.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "config/config_enums.h"
#include "hardware/thermal_mode.h"

namespace corvane {

enum class TempSource : std::uint8_t {
  LibreHardwareMonitor = 0,
  OpenHardwareMonitor = 1,
  AcpiThermalZone = 2,
  Estimator = 3,
};

// "LibreHardwareMonitor", "OpenHardwareMonitor", "ACPI ThermalZone", "Thermal Estimator (Est.)".
std::string_view display_name(TempSource source);

enum class ThermalStage : std::uint8_t { Cool = 0, Warm = 1, Hot = 2, Throttle = 3 };

// "COOL", "WARM", "HOT", "THROT".
std::string_view display_name(ThermalStage stage);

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

}  // namespace corvane

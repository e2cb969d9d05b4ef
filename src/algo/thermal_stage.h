#pragma once
// How close each domain runs to its limit, from a reading's temperatures and throttle
// flags against the configured target temperatures.

#include <cstdint>
#include <string_view>

#include "hardware/telemetry_reading.h"

namespace corvane {

enum class ThermalStage : std::uint8_t { Cool = 0, Warm = 1, Hot = 2, Throttle = 3 };

// "COOL", "WARM", "HOT", "THROT".
std::string_view display_name(ThermalStage stage);

// Throttle at max(target + 5, 70) °C or when throttling, Hot at max(target - 3, 60),
// Warm at max(target - 14, 52).
ThermalStage cpu_thermal_stage(float temp_c, float target_c, bool throttling);
// Throttle at max(target + 5, 68) °C or when throttling, Hot at max(target - 2, 58),
// Warm at max(target - 12, 50).
ThermalStage gpu_thermal_stage(float temp_c, float target_c, bool throttling);

struct ThermalStages {
  ThermalStage cpu = ThermalStage::Cool;
  ThermalStage gpu = ThermalStage::Cool;  // Cool without a GPU reading
  friend bool operator==(const ThermalStages&, const ThermalStages&) = default;
};

ThermalStages thermal_stages(const TelemetryReading& reading, float target_cpu_temp_c,
                             float target_gpu_temp_c);

}  // namespace corvane

/*
 * Sorts a domain's temperature into four stages by thresholds set relative to the target but never
 * below fixed floors. thermal_stages applies this to a reading and leaves the GPU Cool when none
 * is present.
 */
#include "algo/thermal_stage.h"

#include <algorithm>

namespace corvane {

std::string_view display_name(ThermalStage stage) {
  switch (stage) {
    case ThermalStage::Cool: return "COOL";
    case ThermalStage::Warm: return "WARM";
    case ThermalStage::Hot: return "HOT";
    case ThermalStage::Throttle: return "THROT";
  }
  return "COOL";
}

ThermalStage cpu_thermal_stage(float temp_c, float target_c, bool throttling) {
  // With a target of 82 °C the CPU reaches Throttle at 87 °C, Hot at 79 °C and Warm at 68 °C. A
  // temperature that is not a number compares false everywhere and gives Cool unless throttling.
  if (throttling || temp_c >= std::max(target_c + 5.0f, 70.0f)) return ThermalStage::Throttle;
  if (temp_c >= std::max(target_c - 3.0f, 60.0f)) return ThermalStage::Hot;
  if (temp_c >= std::max(target_c - 14.0f, 52.0f)) return ThermalStage::Warm;
  return ThermalStage::Cool;
}

ThermalStage gpu_thermal_stage(float temp_c, float target_c, bool throttling) {
  if (throttling || temp_c >= std::max(target_c + 5.0f, 68.0f)) return ThermalStage::Throttle;
  if (temp_c >= std::max(target_c - 2.0f, 58.0f)) return ThermalStage::Hot;
  if (temp_c >= std::max(target_c - 12.0f, 50.0f)) return ThermalStage::Warm;
  return ThermalStage::Cool;
}

ThermalStages thermal_stages(const TelemetryReading& reading, float target_cpu_temp_c,
                             float target_gpu_temp_c) {
  ThermalStages stages;
  stages.cpu = cpu_thermal_stage(reading.cpu_temp_c, target_cpu_temp_c, reading.cpu_throttling);
  if (reading.gpu_present) {
    stages.gpu = gpu_thermal_stage(reading.gpu_temp_c, target_gpu_temp_c, reading.gpu_throttling);
  }
  return stages;
}

}  // namespace corvane

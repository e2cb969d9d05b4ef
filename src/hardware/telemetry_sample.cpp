/*
 * Turns a temperature source or a thermal stage into the fixed label that samples show. A value
 * outside the listed enumerators falls through the switch and gets the estimator's label or COOL.
 */
#include "hardware/telemetry_sample.h"

namespace corvane {

std::string_view display_name(TempSource source) {
  switch (source) {
    case TempSource::LibreHardwareMonitor: return "LibreHardwareMonitor";
    case TempSource::OpenHardwareMonitor: return "OpenHardwareMonitor";
    case TempSource::AcpiThermalZone: return "ACPI ThermalZone";
    case TempSource::Estimator: return "Thermal Estimator (Est.)";
  }
  return "Thermal Estimator (Est.)";
}

std::string_view display_name(ThermalStage stage) {
  switch (stage) {
    case ThermalStage::Cool: return "COOL";
    case ThermalStage::Warm: return "WARM";
    case ThermalStage::Hot: return "HOT";
    case ThermalStage::Throttle: return "THROT";
  }
  return "COOL";
}

}  // namespace corvane

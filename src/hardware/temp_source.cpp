/*
 * Gives each temperature source its display label. Any value outside the four enumerators gets the
 * estimator's label.
 */
#include "hardware/temp_source.h"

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

}  // namespace corvane

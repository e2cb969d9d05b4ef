#pragma once
// Where a CPU temperature came from: a hardware-monitoring tool or the ACPI thermal zone
// through WMI, or the load-and-clock estimator that stands in for a sensor.

#include <cstdint>
#include <string_view>

namespace corvane {

enum class TempSource : std::uint8_t {
  LibreHardwareMonitor = 0,
  OpenHardwareMonitor = 1,
  AcpiThermalZone = 2,
  Estimator = 3,
};

// "LibreHardwareMonitor", "OpenHardwareMonitor", "ACPI ThermalZone", "Thermal Estimator (Est.)".
std::string_view display_name(TempSource source);

}  // namespace corvane

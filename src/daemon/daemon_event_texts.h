#pragma once
// The texts of the daemon's event-log entries that carry values.

#include <cstdint>
#include <string>
#include <string_view>

#include "algo/coupling.h"
#include "config/config_enums.h"
#include "hardware/thermal_mode.h"

namespace corvane {

// "Transition {} -> {} (CPU {:.1f}°C / {} mV @ {:.0f}%, GPU {:.1f}°C / {} mV @ {:.0f}%)".
std::string mode_transition_text(ThermalMode from, ThermalMode to, float cpu_temp_c, const CoupledTarget& cpu,
                                 float gpu_temp_c, const CoupledTarget& gpu);

// "Target updated: CPU {} mV (cap {:.0f}%) | GPU {} mV (cap {:.0f}%)".
std::string undervolt_text(const CoupledTarget& cpu, const CoupledTarget& gpu);

// "Daemon initialized in {} mode (CPU: {} | GPU: {})".
std::string daemon_initialized_text(ControlMode mode, std::string_view cpu_name, std::string_view gpu_name);

}  // namespace corvane

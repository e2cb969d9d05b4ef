#pragma once
// The texts of the daemon's event-log entries that carry values.

#include <cstdint>
#include <string>
#include <string_view>

#include "algo/coupling.h"
#include "config/config_enums.h"
#include "algo/thermal_mode.h"

namespace corvane {

// "Transition {} -> {} (CPU {:.1f}°C / {} mV @ {:.0f}%, GPU {:.1f}°C / {} mV @ {:.0f}%)".
std::string mode_transition_text(ThermalMode from, ThermalMode to, float cpu_temp_c,
                                 const CoupledTarget& cpu, float gpu_temp_c,
                                 const CoupledTarget& gpu);

// "Target updated: CPU {} mV (cap {:.0f}%) | GPU {} mV (cap {:.0f}%)".
std::string undervolt_text(const CoupledTarget& cpu, const CoupledTarget& gpu);

// "Read-only instance ({}): Simulation mode forced; no hardware value, setting or state
// file is written, so settings changed here are not saved." The reason is why the machine-wide
// hardware lock could not be taken. When this user's own boot recovery ran first (another
// user's lock), the text makes the exception: "Read-only instance ({}): Simulation mode
// forced; apart from this user's own boot recovery at start, no hardware value, setting or
// state file is written, so settings changed here are not saved."
std::string read_only_instance_text(std::string_view reason, bool own_boot_recovery = false);

// "Live Hardware refused: this instance is read-only ({})."
std::string live_refused_text(std::string_view reason);

// "Daemon initialized in {} mode (CPU: {} | GPU: {})".
std::string daemon_initialized_text(ControlMode mode, std::string_view cpu_name,
                                    std::string_view gpu_name);

}  // namespace corvane

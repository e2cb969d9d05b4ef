#pragma once
// The two enumerations of the configuration. Wherever a byte carries one (tray commands,
// daemon commands, telemetry samples) it carries these numbers.

#include <cstdint>
#include <optional>
#include <string_view>

namespace corvane {

enum class ControlMode : std::uint8_t { Simulation = 0, LiveHardware = 1 };

enum class ThermalPolicy : std::uint8_t {
  AutoAdaptive = 0,
  Conservative = 1,
  MaxCooling = 2,
  ManualOverride = 3,
};

// "SIMULATION (READ-ONLY)" / "LIVE HARDWARE".
std::string_view display_name(ControlMode mode);
// "AUTO ADAPTIVE", "CONSERVATIVE", "MAX COOLING", "MANUAL OVERRIDE".
std::string_view display_name(ThermalPolicy policy);

// The JSON variant names ("Simulation", "AutoAdaptive", ...).
std::string_view variant_name(ControlMode mode);
std::string_view variant_name(ThermalPolicy policy);

// Byte to enumeration; none for a number outside the table.
std::optional<ControlMode> control_mode_from_byte(std::uint8_t value);
std::optional<ThermalPolicy> thermal_policy_from_byte(std::uint8_t value);

}  // namespace corvane

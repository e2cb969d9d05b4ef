/*
 * Names and decodes the two configuration enumerations: display names for the window, variant
 * names for JSON, and range-checked byte decoders.
 */
#include "config/config_enums.h"

namespace corvane {

std::string_view display_name(ControlMode mode) {
  // Any value other than LiveHardware is named as Simulation.
  return mode == ControlMode::LiveHardware ? "LIVE HARDWARE" : "SIMULATION (READ-ONLY)";
}

std::string_view display_name(ThermalPolicy policy) {
  switch (policy) {
    case ThermalPolicy::AutoAdaptive: return "AUTO ADAPTIVE";
    case ThermalPolicy::Conservative: return "CONSERVATIVE";
    case ThermalPolicy::MaxCooling: return "MAX COOLING";
    case ThermalPolicy::ManualOverride: return "MANUAL OVERRIDE";
  }
  // Reached only for a value outside the four enumerators, which is then named as AutoAdaptive.
  return "AUTO ADAPTIVE";
}

std::string_view variant_name(ControlMode mode) {
  return mode == ControlMode::LiveHardware ? "LiveHardware" : "Simulation";
}

std::string_view variant_name(ThermalPolicy policy) {
  switch (policy) {
    case ThermalPolicy::AutoAdaptive: return "AutoAdaptive";
    case ThermalPolicy::Conservative: return "Conservative";
    case ThermalPolicy::MaxCooling: return "MaxCooling";
    case ThermalPolicy::ManualOverride: return "ManualOverride";
  }
  // As in display_name, an unlisted value falls back to AutoAdaptive.
  return "AutoAdaptive";
}

std::optional<ControlMode> control_mode_from_byte(std::uint8_t value) {
  // The bytes equal the enumerator values, so 0 and 1 cast directly and 2 or more gives none.
  if (value > 1) return std::nullopt;
  return static_cast<ControlMode>(value);
}

std::optional<ThermalPolicy> thermal_policy_from_byte(std::uint8_t value) {
  // Bytes 0..3 cast directly; 4 or more gives none.
  if (value > 3) return std::nullopt;
  return static_cast<ThermalPolicy>(value);
}

}  // namespace corvane

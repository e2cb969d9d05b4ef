#pragma once
// The controller's five thermal modes, from gentle undervolt to strong clock caps.

#include <cstdint>
#include <string_view>

namespace corvane {

enum class ThermalMode : std::uint8_t {
  CoolGlide = 0,
  SustainedUv = 1,
  DeepUv = 2,
  ThermalClamp = 3,
  EmergencyCool = 4,
};

inline std::string_view display_name(ThermalMode mode) {
  switch (mode) {
    case ThermalMode::CoolGlide: return "COOL GLIDE";
    case ThermalMode::SustainedUv: return "SUSTAINED UV";
    case ThermalMode::DeepUv: return "DEEP UV";
    case ThermalMode::ThermalClamp: return "THERMAL CLAMP";
    case ThermalMode::EmergencyCool: return "EMERGENCY COOL";
  }
  return "COOL GLIDE";
}

}  // namespace corvane

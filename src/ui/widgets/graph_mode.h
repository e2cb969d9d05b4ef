#pragma once
// The five channels of the telemetry graph.

#include <cstdint>
#include <string_view>

namespace corvane {

enum class GraphMode : std::uint8_t {
  Temperature = 0,
  Clock = 1,
  Offset = 2,
  LearnCurve = 3,
  VfCurve = 4,
};

// "TEMP (°C)", "CLOCK (MHz)", "OFFSET (-mV)", "LEARN CURVE", "V/F CURVE".
constexpr std::string_view channel_name(GraphMode mode) {
  switch (mode) {
    case GraphMode::Temperature: return "TEMP (°C)";
    case GraphMode::Clock: return "CLOCK (MHz)";
    case GraphMode::Offset: return "OFFSET (-mV)";
    case GraphMode::LearnCurve: return "LEARN CURVE";
    case GraphMode::VfCurve: return "V/F CURVE";
  }
  return "TEMP (°C)";
}

}  // namespace corvane

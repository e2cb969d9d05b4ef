#pragma once
// One control decision as the hardware controller takes it.

#include <cstdint>
#include <optional>

namespace corvane {

// One control decision as it reaches the hardware. Offsets are never positive and caps
// never above 100 %: the controller's coupling guarantees both before a write is built.
struct HardwareWrite {
  bool enabled = false;  // false: bring back stock if anything is applied
  std::int32_t cpu_offset_mv = 0;
  float cpu_cap_pct = 100.0f;
  std::uint32_t gpu_clock_limit_mhz = 0;     // 0: no limit
  std::optional<std::uint32_t> tctl_temp_c;  // a CPU temperature limit, when wanted
  friend bool operator==(const HardwareWrite&, const HardwareWrite&) = default;
};

}  // namespace corvane

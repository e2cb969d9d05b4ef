#pragma once
// When a cycle's targets reach the hardware: only in Live Hardware mode, only after the
// boot grace counted from the loop's start, and at most every 1.5 s, except in
// EMERGENCY COOL, which writes every cycle. In Simulation every cycle asks the hardware
// to be at stock instead (a no-op unless something is still applied).

#include <cstdint>
#include <optional>

#include "config/config_enums.h"
#include "core/clock.h"
#include "algo/thermal_mode.h"

namespace corvane {

inline constexpr double kMinWriteSpacingS = 1.5;

enum class GateAction {
  Write,        // apply the cycle's targets
  EnsureStock,  // apply with enabled = false
  Hold,         // no call: whatever was written stays
};

struct GateInputs {
  ControlMode control_mode = ControlMode::Simulation;
  ThermalMode mode = ThermalMode::CoolGlide;
  std::uint64_t boot_grace_seconds = 0;
  Instant loop_start{};
  std::optional<Instant> last_write;  // none before the first write
  Instant now{};
};

GateAction write_gate(const GateInputs& in);

// The temperature limit sent with a write in THERMAL CLAMP and EMERGENCY COOL: the CPU
// target rounded, within limits::kTctlTempC.
std::optional<std::uint32_t> tctl_limit(ThermalMode mode, float target_cpu_temp_c);

}  // namespace corvane

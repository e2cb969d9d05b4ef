/*
 * Decides per cycle whether targets are written, held or reset to stock, from the control mode,
 * the boot grace, the thermal mode and the spacing since the last write, and gives the temperature
 * limit for clamp modes.
 */
#include "daemon/write_gate.h"

#include <chrono>

#include "config/limits.h"
#include "core/numeric.h"

namespace corvane {

GateAction write_gate(const GateInputs& in) {
  const bool live_mode = in.control_mode == ControlMode::LiveHardware;
  // Whole seconds since the start; a clock that went backwards counts as none.
  const auto since_start = in.now - in.loop_start;
  // For example, 2.9 s truncates to 2, so a grace of 3 still holds.
  const std::uint64_t whole_s =
      since_start.count() <= 0
          ? 0
          : static_cast<std::uint64_t>(
                std::chrono::duration_cast<std::chrono::seconds>(since_start).count());
  const bool live = live_mode && whole_s >= in.boot_grace_seconds;
  bool write = false;
  // EMERGENCY COOL ignores the spacing but not the grace.
  if (in.mode == ThermalMode::EmergencyCool) {
    write = live;
  } else {
    write =
        live && (!in.last_write || seconds_between(*in.last_write, in.now) >= kMinWriteSpacingS);
  }
  if (write) return GateAction::Write;
  // Live mode during the grace or the spacing holds; any other control mode asks for stock every
  // cycle.
  return live_mode ? GateAction::Hold : GateAction::EnsureStock;
}

std::optional<std::uint32_t> tctl_limit(ThermalMode mode, float target_cpu_temp_c) {
  if (mode != ThermalMode::ThermalClamp && mode != ThermalMode::EmergencyCool) return std::nullopt;
  // Rounded first, then clamped to the limits range.
  return limits::kTctlTempC.clamp(num::round_u32(target_cpu_temp_c));
}

}  // namespace corvane

/*
 * Builds the daemon's event-log texts that carry values, each with one format call. Enum values
 * appear through their display names, and the daemon core pushes the finished texts as events.
 */
#include "daemon/daemon_event_texts.h"

#include "core/text_format.h"

namespace corvane {

std::string mode_transition_text(ThermalMode from, ThermalMode to, float cpu_temp_c,
                                 const CoupledTarget& cpu, float gpu_temp_c,
                                 const CoupledTarget& gpu) {
  // Temperatures keep one decimal and caps round to whole percent: 71.26 °C with a cap of 87.6
  // reads "71.3°C / … @ 88%".
  return format(
      "Transition {} -> {} (CPU {:.1f}°C / {} mV @ {:.0f}%, GPU {:.1f}°C / {} mV @ {:.0f}%)",
      display_name(from), display_name(to), cpu_temp_c, cpu.offset_mv, cpu.cap_pct, gpu_temp_c,
      gpu.offset_mv, gpu.cap_pct);
}

std::string undervolt_text(const CoupledTarget& cpu, const CoupledTarget& gpu) {
  // The offsets print as whole millivolts. Caps use the same rounding as the mode transition text,
  // so both entries show equal values.
  return format("Target updated: CPU {} mV (cap {:.0f}%) | GPU {} mV (cap {:.0f}%)", cpu.offset_mv,
                cpu.cap_pct, gpu.offset_mv, gpu.cap_pct);
}

std::string daemon_initialized_text(ControlMode mode, std::string_view cpu_name,
                                    std::string_view gpu_name) {
  return format("Daemon initialized in {} mode (CPU: {} | GPU: {})", display_name(mode), cpu_name,
                gpu_name);
}

std::string read_only_instance_text(std::string_view reason, bool own_boot_recovery) {
  // When own_boot_recovery is set, a clause is inserted before "no hardware value". Otherwise an
  // empty string goes there, so the sentence reads the same either way.
  return format(
      "Read-only instance ({}): Simulation mode forced; {}no hardware value, setting or state "
      "file is written, so settings changed here are not saved.",
      reason, own_boot_recovery ? "apart from this user's own boot recovery at start, " : "");
}

std::string live_refused_text(std::string_view reason) {
  // The reason appears in parentheses exactly as given.
  return format("Live Hardware refused: this instance is read-only ({}).", reason);
}

}  // namespace corvane

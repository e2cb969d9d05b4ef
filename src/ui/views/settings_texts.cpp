/*
 * Turns the hardware info, the autostart status and a few flags into the Settings view's texts and
 * theme tokens. Each function maps only its arguments and keeps no state between calls. An absent
 * optional note gives no text. The recovery notice joins up to three optional notes in a fixed
 * order.
 */
#include "ui/views/settings_texts.h"

#include "core/text_format.h"

namespace corvane {

std::string registry_status_text(const AutostartStatus& status) {
  return format("Registry status: {}", status.label());
}

// Checked in order: Enabled, then PathNeedsRefresh, then BlockedByTaskManager; any other status
// gets the muted text token.
ThemeToken registry_status_token(const AutostartStatus& status) {
  if (status.is<AutostartStatus::Enabled>()) return ThemeToken::VoltageOffsetColor;
  if (status.is<AutostartStatus::PathNeedsRefresh>()) return ThemeToken::TempWarm;
  if (status.is<AutostartStatus::BlockedByTaskManager>()) return ThemeToken::TempHot;
  return ThemeToken::TextMuted;
}

// Only the Elevation row carries its own token, chosen together with its text from hw.elevated.
std::array<DiagnosticsRow, 5> diagnostics_rows(const HardwareInfo& hw) {
  return {{
      {"CPU:", format("{} ({} MHz nominal)", hw.cpu_name, hw.cpu_max_mhz), std::nullopt},
      {"GPU:", format("{} ({} MHz stock)", hw.gpu_name, hw.gpu_max_mhz), std::nullopt},
      {"NVML:",
       format("Loaded={} | Write={}", bool_text(hw.nvml_loaded),
              bool_text(hw.nvml_write_permitted)),
       std::nullopt},
      {"PowrProf:",
       format("Available={} | Write={}", bool_text(hw.powrprof_available),
              bool_text(hw.powrprof_write_permitted)),
       std::nullopt},
      {"Elevation:",
       std::string(hw.elevated ? "Administrator (Elevated)" : "Standard User (Read-only powercfg)"),
       hw.elevated ? ThemeToken::VoltageOffsetColor : ThemeToken::TempWarm},
  }};
}

std::optional<std::string> last_hw_notice_text(const HardwareInfo& hardware) {
  if (!hardware.last_hw_note) return std::nullopt;
  return format("Last HW notice: {}", *hardware.last_hw_note);
}

std::string_view ryzenadj_status_text(bool verified, bool enabled) {
  if (verified) return "Status: ryzenadj.exe verified on disk.";
  if (enabled) return "Status: enabled, awaiting valid ryzenadj.exe path.";
  return "Status: disabled (optional AMD mobile Curve Optimizer backend).";
}

// Example: with no boot note, no lock and a retry note R, all three branches are skipped and the
// result is R alone, with no leading space. With no retry note either, the fixed Safe Stock text
// is returned even though nothing is locked.
std::string canary_notice_text(const HardwareInfo& hardware, bool safe_mode_locked,
                               const std::optional<std::string>& lock_note) {
  std::string text;
  if (hardware.boot_recovery_note) {
    text = *hardware.boot_recovery_note;
    if (safe_mode_locked && lock_note) text += ' ' + *lock_note;
  } else if (safe_mode_locked && lock_note) {
    text = *lock_note;
  } else if (safe_mode_locked || !hardware.stock_retry_note) {
    text =
        "Previous run experienced an unclean shutdown or consecutive hardware faults; Safe Stock "
        "is engaged.";
  }
  if (hardware.stock_retry_note) {
    if (!text.empty()) text += ' ';
    text += *hardware.stock_retry_note;
  }
  return text;
}

}  // namespace corvane

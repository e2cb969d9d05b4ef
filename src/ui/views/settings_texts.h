#pragma once
// The Settings view's texts that follow from the status and the configuration: the
// registry status line, the diagnostics grid, the ryzenadj status and the recovery notice.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "config/autostart_status.h"
#include "hardware/hardware_info.h"
#include "ui/theme/theme_token.h"

namespace corvane {

// "Registry status: {}" with the status's label, and the token it is drawn in.
std::string registry_status_text(const AutostartStatus& status);
ThemeToken registry_status_token(const AutostartStatus& status);

struct DiagnosticsRow {
  std::string_view label;
  std::string value;
  std::optional<ThemeToken> color;  // none: the default text colour
};

// "CPU:", "GPU:", "NVML:", "PowrProf:", "Elevation:" with their values.
std::array<DiagnosticsRow, 5> diagnostics_rows(const HardwareInfo& hardware);

// "Last HW notice: {}" when the controller left a note.
std::optional<std::string> last_hw_notice_text(const HardwareInfo& hardware);

std::string_view ryzenadj_status_text(bool verified, bool enabled);

// The recovery note of the boot check, else the fixed text of a watchdog lock; with a lock
// whose reason the fault counts do not tell (a damaged watchdog file), that reason; then,
// while a failed automatic stock restore waits for its next attempt, why it failed and when.
std::string canary_notice_text(const HardwareInfo& hardware, bool safe_mode_locked = true,
                               const std::optional<std::string>& lock_note = std::nullopt);

}  // namespace corvane

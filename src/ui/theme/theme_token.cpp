/*
 * Maps each of the 20 ThemeToken values to its JSON key, display label and group, and maps thermal
 * stages to their colours. A token value outside the range is read as token 0, so no lookup
 * indexes past its table.
 */
#include "ui/theme/theme_token.h"

#include <array>

namespace corvane {
namespace {

constexpr std::array<std::string_view, kPaletteTokenCount> kLabels = {
    "Window Background", "Panel Surface",  "Elevated Surface",     "Hairline Border",
    "Diagonal Stripe",   "Accent Primary", "Accent Secondary",     "Button Background",
    "Button Hover",      "Button Text",    "Primary Text",         "Muted Text",
    "CPU Channel",       "GPU Channel",    "Voltage Offset (-mV)", "Thermal Cool",
    "Thermal Warm",      "Thermal Hot",    "Thermal Throttle",     "Focus Ring",
};

std::size_t index_of(ThemeToken token) {
  const auto i = static_cast<std::size_t>(token);
  return i < kPaletteTokenCount ? i : 0;
}

}  // namespace

std::string_view token_key(ThemeToken token) { return kPaletteTokenKeys[index_of(token)]; }

std::string_view token_label(ThemeToken token) { return kLabels[index_of(token)]; }

// Groups are index ranges in token order: 0–4, 5–9, 10–11, 12–14 and 15–19. TextPrimary (10), for
// example, lands in Typography.
std::string_view token_group(ThemeToken token) {
  const std::size_t i = index_of(token);
  if (i <= 4) return "Surfaces & Structure";
  if (i <= 9) return "Controls & Accents";
  if (i <= 11) return "Typography";
  if (i <= 14) return "Telemetry Channels";
  return "Thermal & Accessibility";
}

Rgb stage_color(const ThemePalette& palette, std::uint8_t stage) {
  switch (stage) {
    case 0: return palette.temp_cool;
    case 1: return palette.temp_warm;
    case 2: return palette.temp_hot;
    // Every stage above 2 reads as throttle, so 3 and 200 draw the same colour.
    default: return palette.temp_throttle;
  }
}

}  // namespace corvane

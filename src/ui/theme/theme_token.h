#pragma once
// The 20 colour tokens of a palette: their index, JSON key, label and group as the
// Appearance view's token grid shows them.

#include <cstdint>
#include <string_view>

#include "config/app_config.h"
#include "ui/paint/color.h"

namespace corvane {

enum class ThemeToken : std::uint8_t {
  Bg = 0,
  Surface = 1,
  SurfaceElevated = 2,
  Border = 3,
  DiagonalStripe = 4,
  AccentPrimary = 5,
  AccentSecondary = 6,
  ButtonBg = 7,
  ButtonHover = 8,
  ButtonText = 9,
  TextPrimary = 10,
  TextMuted = 11,
  CpuColor = 12,
  GpuColor = 13,
  VoltageOffsetColor = 14,
  TempCool = 15,
  TempWarm = 16,
  TempHot = 17,
  TempThrottle = 18,
  FocusRing = 19,
};

std::string_view token_key(ThemeToken token);    // "bg" ... "focus_ring"
std::string_view token_label(ThemeToken token);  // "Window Background" ... "Focus Ring"
std::string_view token_group(ThemeToken token);  // "Surfaces & Structure" ...

inline Rgb token_color(const ThemePalette& palette, ThemeToken token) {
  return palette.token(static_cast<std::size_t>(token));
}

// The thermal token of a stage: temp_cool, temp_warm, temp_hot, temp_throttle for 0 to 3
// (anything above 3 reads as 3).
Rgb stage_color(const ThemePalette& palette, std::uint8_t stage);

}  // namespace corvane

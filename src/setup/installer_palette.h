#pragma once
// The installer window's fixed colours. It has no theme of its own: the main program's
// default palette, plus the two shades that palette has no token for.

#include "config/app_config.h"
#include "ui/paint/color.h"

namespace corvane::setup {

inline constexpr ThemePalette kInstallerPalette{};

inline constexpr Rgba kWindowBackground = opaque(kInstallerPalette.bg);
inline constexpr Rgba kCardFill = opaque(kInstallerPalette.surface);
inline constexpr Rgba kBorder = opaque(kInstallerPalette.border);
inline constexpr Rgba kHatch{45, 50, 59, 255};
inline constexpr Rgba kAccent = opaque(kInstallerPalette.accent_primary);
inline constexpr Rgba kSuccessText = opaque(kInstallerPalette.voltage_offset_color);
inline constexpr Rgba kWarningText = opaque(kInstallerPalette.temp_warm);
inline constexpr Rgba kErrorText = opaque(kInstallerPalette.temp_throttle);
inline constexpr Rgba kPrimaryText = opaque(kInstallerPalette.text_primary);
inline constexpr Rgba kMutedText = opaque(kInstallerPalette.text_muted);
inline constexpr Rgba kTextOnAccent{20, 21, 24, 255};

}  // namespace corvane::setup

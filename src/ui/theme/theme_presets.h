#pragma once
// The five built-in palettes. "ProArt Graphite" is also the configuration's default.

#include <array>
#include <string_view>

#include "config/app_config.h"

namespace corvane {

struct ThemePreset {
  std::string_view name;
  std::string_view description;
  ThemePalette palette;
};

inline constexpr std::size_t kThemePresetCount = 5;
inline constexpr std::string_view kCustomPaletteDescription = "Custom user palette";

// In the order of the Appearance view's preset rows.
const std::array<ThemePreset, kThemePresetCount>& theme_presets();

// Exact, case-sensitive lookup; null for any other name.
const ThemePreset* find_preset(std::string_view name);

// The preset's description, or "Custom user palette" for any other name.
std::string_view preset_description(std::string_view name);

}  // namespace corvane

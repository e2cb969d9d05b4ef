/*
 * Holds the five built-in palettes in a function-local static array, built on first use, and looks
 * them up by exact name. Each palette is written as 20 0xRRGGBB values in token order and
 * converted through palette_of. find_preset scans the array and returns a pointer into it that
 * stays valid for the rest of the program. preset_description falls back to the custom-palette
 * text whenever no preset matches.
 */
#include "ui/theme/theme_presets.h"

#include <cstdint>
#include <initializer_list>

#include "ui/paint/color.h"

namespace corvane {
namespace {

// The 20 tokens in token order, as 0xRRGGBB.
ThemePalette palette_of(bool is_dark, std::initializer_list<std::uint32_t> tokens) {
  ThemePalette palette;
  palette.is_dark = is_dark;
  std::size_t i = 0;
  // Each value lands at the token index of its position, so the first is Bg and the twentieth is
  // FocusRing, the order ThemeToken numbers.
  for (std::uint32_t hex : tokens) palette.token(i++) = rgb_hex(hex);
  return palette;
}

// This order is the order theme_presets returns. Each entry is name, description, then the dark
// flag and the palette built from it.
std::array<ThemePreset, kThemePresetCount> make_presets() {
  return {{
      {"ProArt Graphite", "Anodized dark workstation graphite with amber calibration gold",
       palette_of(true, {0x111214, 0x191B1F, 0x22252B, 0x343942, 0x8B94A3, 0xE09F3E, 0x5BA4B5,
                         0x272B33, 0x323842, 0xF0F2F5, 0xECEFF4, 0x9BA3B0, 0x5BA4B5, 0xD98A3C,
                         0x76C79A, 0x4EA8DE, 0xE0A43E, 0xE06C3E, 0xE04545, 0xF2C14E})},
      {"Braun Field Light", "Daylight matte alabaster chassis with burnt signal orange",
       palette_of(false, {0xE6E3DC, 0xF2F0EB, 0xFCFBF8, 0xB8B3A8, 0x6E6A62, 0xBD4208, 0x16637A,
                          0xDFDCD3, 0xD0CCC1, 0x16181A, 0x17191C, 0x494D54, 0x16637A, 0xA84E0C,
                          0x186F49, 0x136A94, 0x9C5D06, 0xB83E14, 0xB31B24, 0x0B55A6})},
      {"Tektronix Phosphor", "Oscilloscope charcoal with crisp cyan and phosphor green traces",
       palette_of(true, {0x0B1012, 0x12191C, 0x192327, 0x2B3D42, 0x5F8C8A, 0x38D69A, 0x3FB8D6,
                         0x1D292E, 0x27373E, 0xEAF5F2, 0xE4F2EE, 0x8EACA6, 0x45C8E8, 0xE8A838,
                         0x46E09E, 0x45C8E8, 0xE8B23E, 0xEE763C, 0xF04D52, 0x64F0B4})},
      {"SteamOS Deck Slate", "Handheld deck slate with titanium blue telemetry channels",
       palette_of(true, {0x0E141B, 0x161E28, 0x1F2A37, 0x314152, 0x7B94AD, 0x3D9BE9, 0x6AC48F,
                         0x232F3D, 0x2E3E50, 0xF2F6FA, 0xEBF1F7, 0x95A6B8, 0x52B0F5, 0xE69D47,
                         0x6DCE96, 0x52B0F5, 0xE6AD45, 0xEB7142, 0xED4C54, 0x78C8FF})},
      {"High-Contrast Lab", "Maximum AAA laboratory contrast with vivid non-ambiguous cues",
       palette_of(true, {0x000000, 0x0A0B0D, 0x14161A, 0xB8C0CC, 0xCCD4E0, 0xFFC400, 0x4DD0FF,
                         0x181C22, 0x282F3A, 0xFFFFFF, 0xFFFFFF, 0xCCD4E0, 0x4DD0FF, 0xFFB733,
                         0x5EF29A, 0x4DD0FF, 0xFFC400, 0xFF8033, 0xFF4D5A, 0xFFEA00})},
  }};
}

}  // namespace

const std::array<ThemePreset, kThemePresetCount>& theme_presets() {
  // Initialised once under C++'s static-local rules, so every call returns the same array and
  // pointers into it stay valid.
  static const std::array<ThemePreset, kThemePresetCount> presets = make_presets();
  return presets;
}

const ThemePreset* find_preset(std::string_view name) {
  for (const ThemePreset& preset : theme_presets()) {
    // Full string equality, so a difference in case or an extra space is a miss.
    if (preset.name == name) return &preset;
  }
  return nullptr;
}

std::string_view preset_description(std::string_view name) {
  const ThemePreset* preset = find_preset(name);
  return preset ? preset->description : kCustomPaletteDescription;
}

}  // namespace corvane

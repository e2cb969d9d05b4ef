/*
 * Checks the theme token tables, the built-in presets and the contrast helpers. Token keys, labels
 * and groups are compared against fixed tables, and token_color and stage_color against the
 * ThemePalette fields they read. Each preset is checked for its name, polarity, key colours and
 * description, and for an export/import round trip through JSON. Preset lookup by name is checked
 * to be exact, and the contrast checks pin luminance, ratio and the light-or-dark text choice,
 * including where that choice flips along the grey ramp.
 */
#include <gtest/gtest.h>

#include <string>

#include "config/palette_json.h"
#include "ui/paint/color.h"
#include "ui/theme/contrast.h"
#include "ui/theme/theme_presets.h"
#include "ui/theme/theme_token.h"

namespace corvane {
namespace {

// Two tokens per group are sampled, and key, label and group are three separate lookups, so each
// is compared on its own against the table row.
TEST(ThemeTokens, KeysLabelsAndGroupsFollowTokenOrder) {
  struct Case {
    ThemeToken token;
    const char* key;
    const char* label;
    const char* group;
  } cases[] = {
      {ThemeToken::Bg, "bg", "Window Background", "Surfaces & Structure"},
      {ThemeToken::DiagonalStripe, "diagonal_stripe", "Diagonal Stripe", "Surfaces & Structure"},
      {ThemeToken::AccentPrimary, "accent_primary", "Accent Primary", "Controls & Accents"},
      {ThemeToken::ButtonText, "button_text", "Button Text", "Controls & Accents"},
      {ThemeToken::TextPrimary, "text_primary", "Primary Text", "Typography"},
      {ThemeToken::TextMuted, "text_muted", "Muted Text", "Typography"},
      {ThemeToken::CpuColor, "cpu_color", "CPU Channel", "Telemetry Channels"},
      {ThemeToken::VoltageOffsetColor, "voltage_offset_color", "Voltage Offset (-mV)",
       "Telemetry Channels"},
      {ThemeToken::TempCool, "temp_cool", "Thermal Cool", "Thermal & Accessibility"},
      {ThemeToken::FocusRing, "focus_ring", "Focus Ring", "Thermal & Accessibility"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(token_key(c.token), c.key);
    EXPECT_EQ(token_label(c.token), c.label);
    EXPECT_EQ(token_group(c.token), c.group);
  }
}

// A default palette is enough here, because each result is compared with the palette field itself
// rather than with a fixed colour.
TEST(ThemeTokens, TokenColourReadsThePaletteField) {
  ThemePalette palette;
  EXPECT_EQ(token_color(palette, ThemeToken::Bg), palette.bg);
  EXPECT_EQ(token_color(palette, ThemeToken::FocusRing), palette.focus_ring);
  EXPECT_EQ(token_color(palette, ThemeToken::GpuColor), palette.gpu_color);
  // stage_color maps a stage index to a thermal colour: 0 gives temp_cool and 3 gives
  // temp_throttle, and an index past the last stage, such as 9, also gives temp_throttle.
  EXPECT_EQ(stage_color(palette, 0), palette.temp_cool);
  EXPECT_EQ(stage_color(palette, 3), palette.temp_throttle);
  EXPECT_EQ(stage_color(palette, 9), palette.temp_throttle);
}

TEST(ThemePresets, FiveInOrderWithPolarityAndDescription) {
  const auto& presets = theme_presets();
  struct Case {
    const char* name;
    bool dark;
    std::uint32_t bg;
    std::uint32_t accent;
    std::uint32_t focus;
  } cases[] = {
      {"ProArt Graphite", true, 0x111214, 0xE09F3E, 0xF2C14E},
      {"Braun Field Light", false, 0xE6E3DC, 0xBD4208, 0x0B55A6},
      {"Tektronix Phosphor", true, 0x0B1012, 0x38D69A, 0x64F0B4},
      {"SteamOS Deck Slate", true, 0x0E141B, 0x3D9BE9, 0x78C8FF},
      {"High-Contrast Lab", true, 0x000000, 0xFFC400, 0xFFEA00},
  };
  // The table has five rows, so this loop relies on kThemePresetCount being five, with presets
  // listed in the same order as the rows; colours are written as 0xRRGGBB and converted with
  // rgb_hex.
  for (std::size_t i = 0; i < kThemePresetCount; ++i) {
    // Names the preset in any failure raised during this iteration.
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(presets[i].name, cases[i].name);
    EXPECT_EQ(presets[i].palette.is_dark, cases[i].dark);
    EXPECT_EQ(presets[i].palette.bg, rgb_hex(cases[i].bg));
    EXPECT_EQ(presets[i].palette.accent_primary, rgb_hex(cases[i].accent));
    EXPECT_EQ(presets[i].palette.focus_ring, rgb_hex(cases[i].focus));
    // The description found by name must agree with the one stored in the preset itself.
    EXPECT_EQ(preset_description(cases[i].name), presets[i].description);
  }
  // One description is pinned word for word, so the table and the lookup cannot drift together
  // unnoticed.
  EXPECT_EQ(presets[1].description, "Daylight matte alabaster chassis with burnt signal orange");
}

// The first preset's palette must equal a default-constructed ThemePalette, and the default config
// selects that preset by name, so a fresh config and the preset show the same colours.
TEST(ThemePresets, DefaultPaletteIsProArtGraphite) {
  EXPECT_EQ(find_preset("ProArt Graphite")->palette, ThemePalette{});
  EXPECT_EQ(AppConfig::defaults().active_preset_name, "ProArt Graphite");
}

TEST(ThemePresets, SharedColoursAreKept) {
  // Some presets deliberately reuse one colour for two tokens.
  const ThemePalette& graphite = find_preset("ProArt Graphite")->palette;
  // These equalities would fail if a preset were rebuilt with a distinct colour for every token.
  EXPECT_EQ(graphite.accent_secondary, graphite.cpu_color);
  const ThemePalette& lab = find_preset("High-Contrast Lab")->palette;
  EXPECT_EQ(lab.text_primary, rgb_hex(0xFFFFFF));
  EXPECT_EQ(lab.temp_throttle, rgb_hex(0xFF4D5A));
}

TEST(ThemePresets, EachSurvivesTheJsonForm) {
  // Each preset palette is exported to JSON and parsed back; the parse must succeed and the result
  // must compare equal, so every colour and the dark flag have to survive the text form.
  for (const ThemePreset& preset : theme_presets()) {
    const auto back = import_palette_json(export_palette_json(preset.palette));
    ASSERT_TRUE(back.ok()) << preset.name << ": " << back.error();
    EXPECT_EQ(*back, preset.palette) << preset.name;
  }
}

TEST(ThemePresets, LookupIsExactAndCaseSensitive) {
  for (const char* other :
       {"proart graphite", "Custom", "Imported Custom", "", "ProArt Graphite "}) {
    // A lowercase name, a trailing space, an empty name and custom names all miss: find_preset
    // returns nullptr and preset_description falls back to its custom-palette text.
    EXPECT_EQ(find_preset(other), nullptr) << other;
    EXPECT_EQ(preset_description(other), "Custom user palette") << other;
  }
}

TEST(Contrast, LuminanceAndRatioOfKnownColours) {
  // Black has luminance 0 and white 1, so white on black gives the top ratio of 21; the ratio does
  // not depend on argument order, and equal colours give 1.
  EXPECT_FLOAT_EQ(relative_luminance(rgb_hex(0x000000)), 0.0f);
  EXPECT_NEAR(relative_luminance(rgb_hex(0xFFFFFF)), 1.0f, 1e-6f);
  EXPECT_NEAR(contrast_ratio(rgb_hex(0xFFFFFF), rgb_hex(0x000000)), 21.0f, 1e-4f);
  EXPECT_FLOAT_EQ(contrast_ratio(rgb_hex(0x000000), rgb_hex(0xFFFFFF)),
                  contrast_ratio(rgb_hex(0xFFFFFF), rgb_hex(0x000000)));
  EXPECT_FLOAT_EQ(contrast_ratio(rgb_hex(0x777777), rgb_hex(0x777777)), 1.0f);
}

// Fills with luminance 0.41 or more take dark text, and fills at 0.30 or less take light text; the
// rows are three preset accents plus pure white and pure black.
TEST(Contrast, TextColourOnAFill) {
  struct Case {
    std::uint32_t fill;
    float luminance;
    Rgb text;
  } cases[] = {
      {0xE09F3E, 0.41f, kContrastTextDark},   // ProArt Graphite accent
      {0xBD4208, 0.15f, kContrastTextLight},  // Braun Field Light accent
      {0x3D9BE9, 0.30f, kContrastTextLight},  // SteamOS Deck Slate accent
      {0xFFFFFF, 1.00f, kContrastTextDark},  {0x000000, 0.00f, kContrastTextLight},
  };
  for (const Case& c : cases) {
    // The table luminances are rounded, so they are matched within 0.01, and the fill is printed
    // in hex on failure.
    EXPECT_NEAR(relative_luminance(rgb_hex(c.fill)), c.luminance, 0.01f) << std::hex << c.fill;
    EXPECT_EQ(contrast_text_color(rgb_hex(c.fill)), c.text) << std::hex << c.fill;
  }
  // The two text colours are pinned here, so a change to either one is caught apart from the
  // choice between them.
  EXPECT_EQ(kContrastTextDark, rgb_hex(0x101214));
  EXPECT_EQ(kContrastTextLight, rgb_hex(0xF5F7FA));
}

TEST(Contrast, ThresholdIsStrictlyAbove036) {
  // Grey levels around the threshold: the first grey whose luminance exceeds 0.36 flips.
  int first_dark = -1;
  // Walks the greys from 0 to 255 and stops at the first one that is given dark text.
  for (int v = 0; v < 256; ++v) {
    const Rgb grey{static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v),
                   static_cast<std::uint8_t>(v)};
    if (contrast_text_color(grey) == kContrastTextDark) {
      first_dark = v;
      break;
    }
  }
  // Fails if no grey flips, leaving first_dark at -1, or if black itself already takes dark text.
  ASSERT_GT(first_dark, 0);
  const auto grey = [](int v) {
    return Rgb{static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v),
               static_cast<std::uint8_t>(v)};
  };
  // The flipping grey must be above 0.36 while the grey one step below stays at or under it, so
  // the comparison is a strict greater-than.
  EXPECT_GT(relative_luminance(grey(first_dark)), 0.36f);
  EXPECT_LE(relative_luminance(grey(first_dark - 1)), 0.36f);
}

}  // namespace
}  // namespace corvane

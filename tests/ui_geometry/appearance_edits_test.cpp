/*
 * Tests the helpers behind the appearance view: parsing and printing hex colours, exporting and
 * importing palette JSON through ViewState, token edits, the opacity and UI scale percent sliders,
 * settling a scale drag, capping pasted text and the accessibility badge. Edits write into
 * AppConfig and report their outcome as a success flag plus a message in state.theme_status. They
 * push a UiAction on success, while a failed import leaves the config, the actions and the pasted
 * text untouched.
 */
#include <gtest/gtest.h>

#include <optional>

#include "ui/theme/theme_presets.h"
#include "ui/views/appearance_edits.h"

namespace corvane {
namespace {

// Any number of leading hashes is accepted, followed by exactly six hex digits in either case; a
// space, an inner hash or a sign rejects the whole text. Printing gives one hash and zero-padded
// upper-case digits, so 10 becomes 0A.
TEST(AppearanceEdits, HexFieldAcceptsSixDigitsAfterLeadingHashes) {
  struct Case {
    const char* text;
    std::optional<Rgb> colour;
  } cases[] = {
      {"#1a2B3c", Rgb{26, 43, 60}}, {"##ff0000", Rgb{255, 0, 0}}, {"00FF7f", Rgb{0, 255, 127}},
      {"#ff000", std::nullopt},    // five digits
      {"#ff00000", std::nullopt},  // seven
      {"#gg0000", std::nullopt},    {"", std::nullopt},           {"###", std::nullopt},
      {" #ff0000", std::nullopt},   {"#ff0000 ", std::nullopt},   {"#ff#000", std::nullopt},
      {"#-f0000", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_hex_color(c.text), c.colour) << c.text;
  EXPECT_EQ(hex_color_text(Rgb{26, 43, 60}), "#1A2B3C");
  EXPECT_EQ(hex_color_text(Rgb{0, 10, 255}), "#000AFF");
}

TEST(AppearanceEdits, ExportThenImportKeepsThePaletteAndRenamesIt) {
  // Round-trips every preset. Export writes two-space-indented JSON without a final newline;
  // import reads it back into the same palette, names it Imported Custom and leaves the text box
  // as it was.
  for (const ThemePreset& preset : theme_presets()) {
    AppConfig config;
    config.palette = preset.palette;
    config.active_preset_name = std::string(preset.name);
    ViewState state;
    export_theme_json(config.palette, state);
    EXPECT_EQ(state.theme_status,
              std::make_pair(true, std::string("Exported active 20-token palette to JSON below.")));
    EXPECT_NE(state.theme_json_text.find("\n  \"bg\": ["), std::string::npos);  // two-space indent
    EXPECT_NE(state.theme_json_text.back(), '\n');

    const std::string text = state.theme_json_text;
    std::vector<UiAction> actions;
    import_theme_json(config, actions, state);
    EXPECT_EQ(config.palette, preset.palette) << preset.name;
    EXPECT_EQ(config.active_preset_name, "Imported Custom");
    EXPECT_EQ(state.theme_status,
              std::make_pair(true, std::string("Imported custom 20-token palette.")));
    EXPECT_EQ(state.theme_json_text, text);
    ASSERT_EQ(actions.size(), 1u);
    // The single action carries a copy of the whole updated config.
    EXPECT_EQ(actions[0].get_if<UiAction::ConfigChanged>()->config, config);
  }
}

// Each failure keeps the parser's message with its line and column; the first case fails at column
// 2, on the comma after the exported object's closing brace.
TEST(AppearanceEdits, BadImportsChangeNothingButTheOutcomeLine) {
  ViewState exported;
  export_theme_json(find_preset("Braun Field Light")->palette, exported);
  struct Case {
    std::string text;
    std::string status;
  } cases[] = {
      {exported.theme_json_text + ",", "Invalid JSON: trailing characters at line 103 column 2"},
      {"", "Invalid JSON: EOF while parsing a value at line 1 column 1"},
      {"{", "Invalid JSON: EOF while parsing an object at line 1 column 2"},
      {std::string(200, '['),
       "Invalid JSON: invalid type: sequence, expected a boolean at line 1 column 2"},
  };
  for (const Case& c : cases) {
    AppConfig config;
    const AppConfig before = config;
    ViewState state;
    state.theme_json_text = c.text;
    std::vector<UiAction> actions;
    import_theme_json(config, actions, state);
    EXPECT_EQ(config, before);
    EXPECT_TRUE(actions.empty());
    EXPECT_EQ(state.theme_status, std::make_pair(false, c.status));
    EXPECT_EQ(state.theme_json_text, c.text);
  }
}

// Editing a token renames the palette to Custom, copies the new palette into state.hex_palette and
// emits one action.
TEST(AppearanceEdits, TokenEditRenamesAndKeepsTheTypedTexts) {
  AppConfig config;
  ViewState state;
  config.palette.bg = Rgb{26, 43, 60};
  std::vector<UiAction> actions;
  finish_token_edit(config, actions, state);
  EXPECT_EQ(config.active_preset_name, "Custom");
  EXPECT_EQ(state.hex_palette, config.palette);
  EXPECT_EQ(actions.size(), 1u);
}

// Opacity is the percent over 100, capped at 0.45, with 0 passing through. UI scale is the percent
// over 100 clamped to 0.85..1.5, so 0 and 60 both give 0.85 and 200 gives 1.5. Converting back
// multiplies by 100.
TEST(AppearanceEdits, PercentSliders) {
  struct Case {
    float percent;
    float opacity;
    float scale;
  } cases[] = {
      {45.0f, 0.45f, 0.85f}, {0.0f, 0.0f, 0.85f},   {60.0f, 0.45f, 0.85f}, {85.0f, 0.45f, 0.85f},
      {150.0f, 0.45f, 1.5f}, {120.0f, 0.45f, 1.2f}, {200.0f, 0.45f, 1.5f},
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(opacity_from_percent(c.percent), c.opacity) << c.percent;
    EXPECT_FLOAT_EQ(ui_scale_from_percent(c.percent), c.scale) << c.percent;
  }
  EXPECT_FLOAT_EQ(opacity_percent(0.11f), 11.0f);
  EXPECT_FLOAT_EQ(ui_scale_percent(1.5f), 150.0f);
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

// The third and fourth arguments act as a changed flag and a held flag. While held, the value is
// only stored in dragged. The first call without holding returns the stored value once and clears
// it, and a change made without holding is returned at once.
TEST(AppearanceEdits, UiScaleAppliesOnReleaseAndKeysAtOnce) {
  std::optional<float> dragged;
  // Dragging: remembered, not applied.
  EXPECT_EQ(settle_ui_scale_drag(dragged, 120.0f, true, true), std::nullopt);
  EXPECT_EQ(dragged, 120.0f);
  EXPECT_EQ(settle_ui_scale_drag(dragged, 150.0f, true, true), std::nullopt);
  EXPECT_EQ(settle_ui_scale_drag(dragged, 150.0f, false, true), std::nullopt);
  // Released: the last value is applied once.
  EXPECT_EQ(settle_ui_scale_drag(dragged, 150.0f, false, false), 150.0f);
  EXPECT_EQ(dragged, std::nullopt);
  EXPECT_EQ(settle_ui_scale_drag(dragged, 150.0f, false, false), std::nullopt);
  // A key press changes it without holding: applied at once.
  EXPECT_EQ(settle_ui_scale_drag(dragged, 145.0f, true, false), 145.0f);
  EXPECT_EQ(dragged, std::nullopt);
}

// With kPastedTextMaxBytes - 1 ASCII bytes, the first two-byte character would cross the cap. Both
// characters are therefore dropped rather than split, while text under the cap stays as it was.
TEST(AppearanceEdits, PastedThemeTextIsCappedAtACharacterStart) {
  std::string text(kPastedTextMaxBytes - 1, 'a');
  text += "\xC3\xA9\xC3\xA9";  // "éé" across the limit
  limit_pasted_text(text);
  EXPECT_EQ(text.size(), kPastedTextMaxBytes - 1);
  std::string small = "{\"is_dark\": true}";
  limit_pasted_text(small);
  EXPECT_EQ(small, "{\"is_dark\": true}");
}

// With no bridge the badge says so; with one, the bridge name is upper-cased after WCAG.
TEST(AppearanceEdits, AccessibilityBadgeNamesOnlyABridgeInPlace) {
  EXPECT_EQ(accessibility_card_badge(std::nullopt), "WCAG / NO SCREEN READER BRIDGE");
  EXPECT_EQ(accessibility_card_badge("UI Automation"), "WCAG / UI AUTOMATION");
}

}  // namespace
}  // namespace corvane

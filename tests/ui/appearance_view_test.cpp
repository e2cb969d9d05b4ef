// The APPEARANCE page drawn headless: its texts, and what its controls change and queue.

#include <gtest/gtest.h>

#include "support/view_fixture.h"
#include "ui/theme/theme_presets.h"
#include "ui/virtual_keys.h"

namespace corvane {
namespace {

using test::ViewFixture;

// Returns the config of the i-th action when it is a ConfigChanged, and nullptr when i is out of
// range or the action is another kind. Callers can therefore ASSERT_NE before dereferencing.
const AppConfig* config_change(const std::vector<UiAction>& actions, std::size_t i = 0) {
  if (i >= actions.size()) return nullptr;
  const auto* change = actions[i].get_if<UiAction::ConfigChanged>();
  return change ? &change->config : nullptr;
}

struct AppearanceFixture : ViewFixture {
  AppearanceFixture() : ViewFixture(Page::Appearance) {
    // Grids fit their columns to the cells of the frame before.
    draw();
    draw();
  }
  // The click focuses the field, and Ctrl+A selects its text so the typing replaces it. Control is
  // released before typing so the characters are not chords. The draw applies the edit.
  void type_into(std::string_view label, std::string_view text) {
    click_node(label);
    harness.key(vk::control, true);
    tap(vk::key_a);
    harness.key(vk::control, false);
    harness.type(text);
    draw();
  }
  // A click, and the frame after it that shows its outcome.
  void press(std::string_view label) {
    click_node(label);
    draw();
  }
};

TEST(AppearanceView, EveryCardFilled) {
  AppearanceFixture f;
  for (const char* text :
       {"ProArt Graphite",
        "Anodized dark workstation graphite with amber calibration gold",
        "EXPORT THEME JSON",
        "IMPORT THEME JSON",
        "SURFACES & STRUCTURE",
        "Window Background",
        "Focus Ring",
        "Enable diagonal vector hatching",
        "Orthogonal cross-hatch pass (+90°)",
        "Angle (°)",
        "Opacity (%)",
        "INDEPENDENT SCOPES:",
        "Header Band",
        "UI Scale (%)",
        "Reduced Motion:",
        "Follow OS",
        "Force Off",
        "CPU 64.2°C  |  -45 mV  |  4120 MHz",
        "Muted caption sample // 4.5:1+ verified",
        "AUTO-FIX CONTRAST",
        "PAIR",
        "GRADE",
        "Primary Text / Window Bg",
        "Focus Ring / Surface",
        "All 9 critical foreground/background pairs meet WCAG 2.1 thresholds."}) {
    EXPECT_TRUE(f.text(text) || f.node(text)) << text;
  }
  // The badge values summarise their cards, and merely drawing the page queues no action.
  EXPECT_EQ(f.node("LIVE WCAG 2.1 CONTRAST AUDIT")->value, "ALL 9 PASS");
  EXPECT_EQ(f.node("LIVE INSTRUMENT PREVIEW")->value, "ProArt Graphite");
  EXPECT_EQ(f.node("ACCESSIBILITY & KEYBOARD NAVIGATION")->value, "WCAG / NO SCREEN READER BRIDGE");
  EXPECT_TRUE(f.actions.empty());
}

TEST(AppearanceView, PresetClickLoadsThePalette) {
  AppearanceFixture f;
  f.click_node("Braun Field Light");
  // One preset click queues exactly one ConfigChanged carrying the preset's palette and name.
  ASSERT_EQ(f.actions.size(), 1u);
  const AppConfig* c = config_change(f.actions);
  ASSERT_NE(c, nullptr);
  EXPECT_FALSE(c->palette.is_dark);
  EXPECT_EQ(c->palette.bg, (Rgb{0xE6, 0xE3, 0xDC}));
  EXPECT_EQ(c->active_preset_name, "Braun Field Light");
}

TEST(AppearanceView, HexFieldTypedTextStaysUntilThePaletteChangesElsewhere) {
  AppearanceFixture f;
  f.type_into("Window Background hex", "#1a2B3c");
  ASSERT_FALSE(f.actions.empty());
  // "#1a2B3c" gives 0x1a = 26, 0x2B = 43 and 0x3c = 60, and mixed case is accepted. hex_texts[0]
  // is the Window Background field and keeps the text as typed, even after Enter.
  EXPECT_EQ(f.config.palette.bg, (Rgb{26, 43, 60}));
  EXPECT_EQ(f.config.active_preset_name, "Custom");
  EXPECT_EQ(f.view_state.hex_texts[0], "#1a2B3c");
  f.tap(vk::enter);
  f.draw();
  EXPECT_EQ(f.view_state.hex_texts[0], "#1a2B3c");
  // The palette changes by another route: the texts are rewritten from it.
  f.config.palette.surface = Rgb{1, 2, 3};
  f.draw();
  EXPECT_EQ(f.view_state.hex_texts[0], "#1A2B3C");
}

TEST(AppearanceView, HexFieldAcceptsSixDigitsAfterAnyLeadingHashes) {
  struct Case {
    const char* typed;
    Rgb bg;
  } cases[] = {{"##ff0000", {255, 0, 0}}, {"00fF7f", {0, 255, 127}}, {"#1a2B3c", {26, 43, 60}}};
  for (const Case& c : cases) {
    AppearanceFixture f;
    f.type_into("Window Background hex", c.typed);
    EXPECT_EQ(f.config.palette.bg, c.bg) << c.typed;
    EXPECT_EQ(f.config.active_preset_name, "Custom") << c.typed;
    EXPECT_EQ(f.view_state.hex_texts[0], c.typed);
  }
}

TEST(AppearanceView, MalformedHexIsIgnored) {
  // The rejected inputs are five digits, seven digits, non-hex characters, a space after the hash
  // and a trailing space. Each leaves the palette untouched and queues nothing, yet the field
  // keeps what was typed.
  for (const char* typed : {"#ff000", "#ff00000", "#gg0000", "# ff0000", "#ff0000 "}) {
    AppearanceFixture f;
    const ThemePalette before = f.config.palette;
    f.type_into("Window Background hex", typed);
    EXPECT_EQ(f.config.palette, before) << typed;
    EXPECT_TRUE(f.actions.empty()) << typed;
    EXPECT_EQ(f.view_state.hex_texts[0], typed);
  }
}

// In the multi-line theme field either Enter key breaks the line, as in any editor.
TEST(AppearanceView, EitherEnterKeyBreaksTheLineInTheThemeField) {
  for (const std::uint16_t enter : {vk::enter, vk::keypad_enter}) {
    AppearanceFixture f;
    f.click_node("Theme JSON");
    f.harness.type("{");
    f.tap(enter);
    f.harness.type("}");
    f.draw();
    // Both Enter keys insert a newline between the braces instead of leaving the field.
    EXPECT_EQ(f.view_state.theme_json_text, "{\n}") << enter;
  }
}

TEST(AppearanceView, ExportThenImportRenames) {
  AppearanceFixture f;
  f.click_node("EXPORT THEME JSON");
  // Export writes the active palette as JSON into theme_json_text.
  EXPECT_TRUE(f.text("Exported active 20-token palette to JSON below."));
  EXPECT_FALSE(f.view_state.theme_json_text.empty());
  f.actions.clear();
  f.click_node("IMPORT THEME JSON");
  ASSERT_NE(config_change(f.actions), nullptr);
  // Importing the just-exported text queues a palette equal to ThemePalette{}, renamed "Imported
  // Custom".
  EXPECT_EQ(config_change(f.actions)->palette, ThemePalette{});
  EXPECT_EQ(config_change(f.actions)->active_preset_name, "Imported Custom");
  EXPECT_TRUE(f.text("Imported custom 20-token palette."));
}

TEST(AppearanceView, BadImportShowsTheReaderMessage) {
  struct Case {
    bool exported_first;  // the field holds the exported palette, then `text`
    std::string text;
    std::string shown;
  } cases[] = {{false, "", "Invalid JSON: EOF while parsing a value at line 1 column 1"},
               {true, ",", "Invalid JSON: trailing characters at line 103 column 2"}};
  for (const Case& c : cases) {
    AppearanceFixture f;
    if (c.exported_first) f.click_node("EXPORT THEME JSON");
    f.view_state.theme_json_text += c.text;
    const AppConfig before = f.config;
    f.click_node("IMPORT THEME JSON");
    // A failed import queues nothing and leaves the config as it was. The reader's message is
    // painted in the temp_throttle colour.
    EXPECT_TRUE(f.actions.empty());
    EXPECT_EQ(f.config, before);
    const PaintOp* shown = f.text(c.shown);
    ASSERT_NE(shown, nullptr) << c.shown;
    EXPECT_EQ(shown->fill, opaque(f.config.palette.temp_throttle));
  }
}

TEST(AppearanceView, DarkBaseToggleRenamesToCustom) {
  AppearanceFixture f;
  f.click_node(f.access.nodes().empty()
                   ? ""
                   : "Dark base polarity (dark fallback chrome of the toolkit; off: light)");
  ASSERT_NE(config_change(f.actions), nullptr);
  // Turning off the dark base clears is_dark and renames the palette to Custom.
  EXPECT_FALSE(config_change(f.actions)->palette.is_dark);
  EXPECT_EQ(config_change(f.actions)->active_preset_name, "Custom");
}

TEST(AppearanceView, AutoFixRenamesAndQueues) {
  AppearanceFixture f;
  // Setting text_muted to the surface colour makes that pair's contrast 1:1, so exactly one of the
  // 9 pairs fails.
  f.config.palette.text_muted = f.config.palette.surface;
  f.draw();
  EXPECT_EQ(f.node("LIVE WCAG 2.1 CONTRAST AUDIT")->value, "1 FAIL");
  EXPECT_TRUE(f.text("One or more pairs fall below WCAG 2.1 minimum contrast."));
  f.press("AUTO-FIX CONTRAST");
  // The fix queues one action, brings all 9 pairs back to a pass and renames the palette to
  // Custom.
  ASSERT_EQ(f.actions.size(), 1u);
  EXPECT_EQ(f.config.active_preset_name, "Custom");
  EXPECT_EQ(f.node("LIVE WCAG 2.1 CONTRAST AUDIT")->value, "ALL 9 PASS");
}

TEST(AppearanceView, ReducedMotionChoice) {
  struct Case {
    const char* label;
    std::optional<bool> stored;
  } cases[] = {{"Force Off", false}, {"Force On", true}, {"Follow OS", std::nullopt}};
  for (const Case& c : cases) {
    AppearanceFixture f;
    // The override starts opposite to the target, or true for Follow OS. Each click is then a real
    // change that queues a ConfigChanged.
    f.config.a11y.reduced_motion_override =
        c.stored ? std::optional<bool>(!*c.stored) : std::optional<bool>(true);
    f.draw();
    f.click_node(c.label);
    ASSERT_NE(config_change(f.actions), nullptr) << c.label;
    EXPECT_EQ(config_change(f.actions)->a11y.reduced_motion_override, c.stored) << c.label;
  }
}

// Drags a slider from its left end to past its right end and holds it there.
void drag_to_the_end(AppearanceFixture& f, const AccessNode& slider) {
  // The press lands just inside the left end. Moving 40 px past the right end takes the slider to
  // its maximum.
  f.move({slider.bounds.min.x + 2.0f, slider.bounds.center_y()});
  f.harness.press();
  f.draw();
  f.move({slider.bounds.max.x + 40.0f, slider.bounds.center_y()});
  f.draw();
}

TEST(AppearanceView, OpacitySliderStoresAFraction) {
  AppearanceFixture f;
  const AccessNode* slider = f.node("Opacity (%)");
  ASSERT_NE(slider, nullptr);
  drag_to_the_end(f, *slider);
  f.harness.release();
  f.draw();
  // The slider's maximum of 45 % is stored as the fraction 0.45. The last queued action carries
  // the final value.
  EXPECT_FLOAT_EQ(f.config.pattern.opacity, 0.45f);
  ASSERT_FALSE(f.actions.empty());
  const AppConfig* last = config_change(f.actions, f.actions.size() - 1);
  ASSERT_NE(last, nullptr);
  EXPECT_FLOAT_EQ(last->pattern.opacity, 0.45f);
}

// The scale zooms the window: while the slider is held nothing is applied.
TEST(AppearanceView, UiScaleIsAppliedOnRelease) {
  AppearanceFixture f;
  const AccessNode* slider = f.node("UI Scale (%)");
  ASSERT_NE(slider, nullptr);
  drag_to_the_end(f, *slider);
  // While held, the scale stays at 1.0 and nothing is queued; only the slider's label moves to
  // 150. Release applies 1.5 in a single action.
  EXPECT_FLOAT_EQ(f.config.a11y.ui_scale, 1.0f);
  EXPECT_TRUE(f.actions.empty());
  f.draw();
  EXPECT_TRUE(f.text("150"));  // the slider shows where it is held
  f.harness.release();
  f.draw();
  EXPECT_FLOAT_EQ(f.config.a11y.ui_scale, 1.5f);
  ASSERT_EQ(f.actions.size(), 1u);
  EXPECT_FLOAT_EQ(config_change(f.actions)->a11y.ui_scale, 1.5f);
}

}  // namespace
}  // namespace corvane

/*
 * Checks apply_theme, which writes a palette and accessibility settings into the ImGui style of a
 * given context and keeps a ThemeCache of the inputs it last applied, returning false when a
 * call's inputs all match that cache. Results are read back from ImGui::GetStyle() and from the
 * harness context's zoom. The second half draws preset_buttons once per entry of theme_presets()
 * and checks selection state in the access tree and the ConfigChanged actions a click queues.
 */
#include <gtest/gtest.h>

#include <limits>

#include "support/ui_fixture.h"
#include "ui/widgets/preset_buttons.h"
#include "ui/theme/theme_apply.h"
#include "ui/theme/theme_presets.h"

namespace corvane {
namespace {

// ImGui stores colour channels as 0–1 floats, so each 0–255 byte is divided by 255; an alpha of 56
// becomes about 0.2196.
ImVec4 vec4(Rgba c) {
  return {static_cast<float>(c.r) / 255.0f, static_cast<float>(c.g) / 255.0f,
          static_cast<float>(c.b) / 255.0f, static_cast<float>(c.a) / 255.0f};
}

// Compares all four channels of one style slot; the slot index is streamed so a failure names it.
void expect_colour(ImGuiCol col, Rgba want) {
  const ImVec4 got = ImGui::GetStyle().Colors[col];
  const ImVec4 w = vec4(want);
  EXPECT_FLOAT_EQ(got.x, w.x) << col;
  EXPECT_FLOAT_EQ(got.y, w.y) << col;
  EXPECT_FLOAT_EQ(got.z, w.z) << col;
  EXPECT_FLOAT_EQ(got.w, w.w) << col;
}

// A context of its own; the theme is applied outside any frame, as at window creation.
struct ThemeFixture {
  ThemeFixture() : harness(800, 600) {}
  bool apply(const AppConfig& config, bool os_reduced_motion = false) {
    return apply_theme(cache, config, os_reduced_motion, &harness.context());
  }
  test::ImGuiHarness harness;
  ThemeCache cache;
};

TEST(ThemeApply, FirstCallAppliesAndUnchangedInputsSkip) {
  ThemeFixture f;
  AppConfig config;
  // The cache starts with high_contrast at 2, which no bool converts to, so the first call cannot
  // match and applies; afterwards it holds 0 for false.
  EXPECT_EQ(f.cache.high_contrast, 2);
  EXPECT_TRUE(f.apply(config));
  EXPECT_FALSE(f.apply(config));
  EXPECT_EQ(f.cache.high_contrast, 0);
  EXPECT_EQ(f.cache.palette, config.palette);
  // Each input on its own re-applies.
  config.a11y.ui_scale = 1.25f;
  EXPECT_TRUE(f.apply(config));
  config.a11y.high_contrast = true;
  EXPECT_TRUE(f.apply(config));
  config.palette.bg = rgb_hex(0x010203);
  EXPECT_TRUE(f.apply(config));
  // Only the OS reduced-motion flag changed here; repeating with the same flag skips again.
  EXPECT_TRUE(f.apply(config, true));  // the system's reduced motion now in effect
  EXPECT_FALSE(f.apply(config, true));
  // A scale that is not a number never compares equal: it applies every time.
  config.a11y.ui_scale = std::numeric_limits<float>::quiet_NaN();
  EXPECT_TRUE(f.apply(config, true));
  EXPECT_TRUE(f.apply(config, true));
  // After the NaN scale the context is left at a zoom of 1.0.
  EXPECT_FLOAT_EQ(f.harness.context().zoom(), 1.0f);
}

TEST(ThemeApply, ColoursSizesAndSpacings) {
  ThemeFixture f;
  AppConfig config;
  f.apply(config);
  const ThemePalette& p = config.palette;
  expect_colour(ImGuiCol_Text, opaque(p.text_primary));
  expect_colour(ImGuiCol_WindowBg, opaque(p.surface));
  expect_colour(ImGuiCol_Border, opaque(p.border));
  expect_colour(ImGuiCol_Button, opaque(p.button_bg));
  expect_colour(ImGuiCol_ButtonHovered, opaque(p.button_hover));
  expect_colour(ImGuiCol_ButtonActive, opaque(p.accent_primary));
  // Header and selected-text backgrounds use the accent at alpha 56 rather than opaque.
  expect_colour(ImGuiCol_Header, with_alpha(p.accent_primary, 56));
  expect_colour(ImGuiCol_TextSelectedBg, with_alpha(p.accent_primary, 56));
  expect_colour(ImGuiCol_TableRowBgAlt, opaque(p.surface_elevated));
  expect_colour(ImGuiCol_NavHighlight, opaque(p.focus_ring));
  const ImGuiStyle& s = ImGui::GetStyle();
  EXPECT_FLOAT_EQ(s.WindowRounding, 4.0f);
  EXPECT_FLOAT_EQ(s.PopupRounding, 3.0f);
  EXPECT_FLOAT_EQ(s.FrameRounding, 2.0f);
  EXPECT_FLOAT_EQ(s.FrameBorderSize, 1.0f);
  EXPECT_FLOAT_EQ(s.ItemSpacing.x, 8.0f);
  EXPECT_FLOAT_EQ(s.ItemSpacing.y, 6.0f);
  EXPECT_FLOAT_EQ(s.FramePadding.x, 10.0f);
  EXPECT_FLOAT_EQ(s.FramePadding.y, 5.0f);
}

// High contrast swaps borders to the primary text colour and raises frame and window border width
// to 1.5, up from the default 1.0.
TEST(ThemeApply, HighContrastOutlines) {
  ThemeFixture f;
  AppConfig config;
  config.a11y.high_contrast = true;
  f.apply(config);
  expect_colour(ImGuiCol_Border, opaque(config.palette.text_primary));
  EXPECT_FLOAT_EQ(ImGui::GetStyle().FrameBorderSize, 1.5f);
  EXPECT_FLOAT_EQ(ImGui::GetStyle().WindowBorderSize, 1.5f);
}

TEST(ThemeApply, ZoomIsTheClampedScale) {
  ThemeFixture f;
  AppConfig config;
  config.a11y.ui_scale = 1.5f;
  f.apply(config);
  EXPECT_FLOAT_EQ(f.harness.context().zoom(), 1.5f);
  EXPECT_FLOAT_EQ(f.cache.ui_scale, 1.5f);
  // 2.0 is clamped to the 1.5 ceiling for the zoom, while the cache keeps 2.0, so the next
  // comparison is against the configured value.
  config.a11y.ui_scale = 2.0f;  // stored unclamped, applied clamped
  f.apply(config);
  EXPECT_FLOAT_EQ(f.harness.context().zoom(), 1.5f);
  EXPECT_FLOAT_EQ(f.cache.ui_scale, 2.0f);
  config.a11y.ui_scale = 0.5f;
  f.apply(config);
  // 0.5 is raised to the 0.85 floor.
  EXPECT_FLOAT_EQ(f.harness.context().zoom(), 0.85f);
}

TEST(ThemeApply, PolarityPicksTheStockBaseForUnlistedColours) {
  ThemeFixture f;
  AppConfig config;
  f.apply(config);
  // ScrollbarBg has no palette entry, so it comes from the stock ImGui style matching the
  // palette's polarity; turning is_dark off must switch it to the StyleColorsLight value.
  const ImVec4 dark_scrollbar = ImGui::GetStyle().Colors[ImGuiCol_ScrollbarBg];
  config.palette.is_dark = false;
  EXPECT_TRUE(f.apply(config));
  const ImVec4 light_scrollbar = ImGui::GetStyle().Colors[ImGuiCol_ScrollbarBg];
  EXPECT_NE(dark_scrollbar.x, light_scrollbar.x);
  ImGuiStyle stock_light;
  ImGui::StyleColorsLight(&stock_light);
  EXPECT_FLOAT_EQ(light_scrollbar.x, stock_light.Colors[ImGuiCol_ScrollbarBg].x);
}

TEST(ThemeApply, ReducedMotionCachesTheEffectiveFlag) {
  struct Case {
    std::optional<bool> override_flag;
    bool os;
    bool effective;
  } cases[] = {{std::nullopt, true, true},
               {std::nullopt, false, false},
               {false, true, false},
               {true, false, true}};
  for (const Case& c : cases) {
    ThemeFixture f;
    AppConfig config;
    config.a11y.reduced_motion_override = c.override_flag;
    f.apply(config, c.os);
    EXPECT_EQ(f.cache.reduced_motion, c.effective);
  }
}

// --- preset rows ---

struct PresetFixture : test::UiFixture {
  PresetFixture() : UiFixture(1180.0f, 740.0f) { host = Rect{{0, 0}, {900, 400}}; }
  void draw() {
    for (const ThemePreset& preset : theme_presets()) {
      // Selection is plain string equality between active_preset_name and each preset's name.
      preset_buttons(ui, preset.name, working.active_preset_name == preset.name, working, actions);
    }
  }
  AppConfig working;
  std::vector<UiAction> actions;
};

TEST(PresetButtons, SelectionFollowsTheExactName) {
  struct Case {
    const char* active;
    const char* selected;  // null: none
  } cases[] = {
      {"ProArt Graphite", "ProArt Graphite"}, {"Custom", nullptr}, {"proart graphite", nullptr}};
  for (const Case& c : cases) {
    PresetFixture f;
    f.working.active_preset_name = c.active;
    f.settle([&] { f.draw(); });
    for (const ThemePreset& preset : theme_presets()) {
      const AccessNode* node = f.access.find_by_label(preset.name);
      ASSERT_NE(node, nullptr);
      EXPECT_EQ(node->selected, c.selected && preset.name == c.selected)
          << c.active << " / " << preset.name;
    }
    // The description line of one preset is drawn whichever preset is active.
    EXPECT_NE(f.text("Anodized dark workstation graphite with amber calibration gold"), nullptr);
  }
}

TEST(PresetButtons, ClickLoadsThePresetAndQueuesOneChange) {
  PresetFixture f;
  f.frame([&] { f.draw(); });
  // Clicking a preset copies its palette into working, including polarity and background, and
  // records its name as active.
  f.click(f.access.find_by_label("Braun Field Light")->bounds.center());
  f.settle([&] { f.draw(); });
  EXPECT_FALSE(f.working.palette.is_dark);
  EXPECT_EQ(f.working.palette.bg, rgb_hex(0xE6E3DC));
  EXPECT_EQ(f.working.active_preset_name, "Braun Field Light");
  ASSERT_EQ(f.actions.size(), 1u);
  ASSERT_NE(f.actions[0].get_if<UiAction::ConfigChanged>(), nullptr);
  EXPECT_EQ(f.actions[0].get_if<UiAction::ConfigChanged>()->config.palette, f.working.palette);
  // The selected one again: the same once more.
  f.click(f.access.find_by_label("Braun Field Light")->bounds.center());
  f.settle([&] { f.draw(); });
  EXPECT_EQ(f.actions.size(), 2u);
}

}  // namespace
}  // namespace corvane

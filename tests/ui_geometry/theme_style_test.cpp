/*
 * Checks build_theme_style, which turns a ThemePalette plus a high-contrast flag and a
 * reduced-motion flag into per-state widget visuals and window-wide colours and sizes. The tests
 * cover outline widths and colours with and without high contrast, the fill and text of every
 * widget state, the pressed-text choice through the contrast helper, animation time under reduced
 * motion, zoom clamping and the dark flag.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ui/theme/contrast.h"
#include "ui/theme/theme_presets.h"
#include "ui/theme/theme_style.h"

namespace corvane {
namespace {

// High contrast widens the resting outlines from 1.0 to 1.5 and draws them in text_primary instead
// of border; the hover outline is 1.25 only without high contrast, while the pressed outline is
// 1.5 in focus_ring in both modes.
TEST(ThemeStyle, OutlinesFollowHighContrast) {
  const ThemePalette p;
  struct Case {
    bool high_contrast;
    float width;
    Rgb colour;
    float hovered_width;
  } cases[] = {{false, 1.0f, p.border, 1.25f}, {true, 1.5f, p.text_primary, 1.5f}};
  for (const Case& c : cases) {
    const ThemeStyle s = build_theme_style(p, c.high_contrast, false);
    // Noninteractive and inactive widgets share the resting outline with the window border.
    for (const WidgetVisuals* v : {&s.noninteractive, &s.inactive}) {
      EXPECT_EQ(v->bg_stroke, (Stroke{c.width, opaque(c.colour)}));
    }
    EXPECT_EQ(s.window_stroke, (Stroke{c.width, opaque(c.colour)}));
    EXPECT_EQ(s.hovered.bg_stroke, (Stroke{c.hovered_width, opaque(p.accent_primary)}));
    EXPECT_EQ(s.active.bg_stroke, (Stroke{1.5f, opaque(p.focus_ring)}));
    // An open widget keeps the resting width but takes the accent colour.
    EXPECT_EQ(s.open.bg_stroke, (Stroke{c.width, opaque(p.accent_primary)}));
  }
}

TEST(ThemeStyle, FillsAndTextsOfEveryState) {
  const ThemePalette p;
  // With both flags off each state maps to one palette field made opaque; the one translucent
  // value is the selection fill, which is the accent at alpha 56.
  const ThemeStyle s = build_theme_style(p, false, false);
  EXPECT_EQ(s.override_text, opaque(p.text_primary));
  EXPECT_EQ(s.noninteractive.bg_fill, opaque(p.surface));
  EXPECT_EQ(s.inactive.bg_fill, opaque(p.button_bg));
  EXPECT_EQ(s.inactive.fg_stroke, (Stroke{1.0f, opaque(p.button_text)}));
  EXPECT_EQ(s.hovered.bg_fill, opaque(p.button_hover));
  EXPECT_EQ(s.hovered.fg_stroke, (Stroke{1.25f, opaque(p.button_text)}));
  EXPECT_EQ(s.active.bg_fill, opaque(p.accent_primary));
  EXPECT_EQ(s.open.bg_fill, opaque(p.surface_elevated));
  EXPECT_EQ(s.selection_fill, with_alpha(p.accent_primary, 56));
  EXPECT_EQ(s.selection_stroke, (Stroke{1.5f, opaque(p.accent_primary)}));
  EXPECT_EQ(s.hyperlink, opaque(p.accent_secondary));
  EXPECT_EQ(s.faint_bg, opaque(p.surface_elevated));
  EXPECT_EQ(s.extreme_bg, opaque(p.bg));
  EXPECT_EQ(s.warn_text, opaque(p.temp_warm));
  EXPECT_EQ(s.error_text, opaque(p.temp_throttle));
  EXPECT_EQ(s.window_fill, opaque(p.surface));
  EXPECT_EQ(s.panel_fill, opaque(p.bg));
  EXPECT_FLOAT_EQ(s.window_rounding, 4.0f);
  EXPECT_FLOAT_EQ(s.menu_rounding, 3.0f);
  EXPECT_EQ(s.item_spacing, (Vec2{8.0f, 6.0f}));
  EXPECT_EQ(s.button_padding, (Vec2{10.0f, 5.0f}));
  // All five widget states share a corner radius of 2 and no expansion.
  for (WidgetState state : {WidgetState::NonInteractive, WidgetState::Inactive,
                            WidgetState::Hovered, WidgetState::Active, WidgetState::Open}) {
    EXPECT_FLOAT_EQ(s.visuals(state).corner_radius, 2.0f);
    EXPECT_FLOAT_EQ(s.visuals(state).expansion, 0.0f);
  }
}

// The pressed fill is accent_primary, so the pressed text comes from the contrast choice: dark
// text on the first preset's light accent, and light text on the two darker accents.
TEST(ThemeStyle, PressedTextContrastsWithTheAccent) {
  struct Case {
    const char* preset;
    Rgb text;
  } cases[] = {{"ProArt Graphite", kContrastTextDark},
               {"Braun Field Light", kContrastTextLight},
               {"SteamOS Deck Slate", kContrastTextLight}};
  for (const Case& c : cases) {
    const ThemeStyle s = build_theme_style(find_preset(c.preset)->palette, false, false);
    EXPECT_EQ(s.active.fg_stroke, (Stroke{1.5f, opaque(c.text)})) << c.preset;
  }
}

TEST(ThemeStyle, ReducedMotion) {
  struct Case {
    std::optional<bool> override_flag;
    bool os;
    float animation;
  } cases[] = {{std::nullopt, true, 0.0f},
               {std::nullopt, false, 0.08f},
               {false, true, 0.08f},
               {true, false, 0.0f},
               {false, false, 0.08f}};
  // An explicit override wins over the OS flag, and without one the OS flag decides; reduced
  // motion sets animation_time to 0, otherwise it is 0.08.
  for (const Case& c : cases) {
    AccessibilityConfig a11y;
    a11y.reduced_motion_override = c.override_flag;
    const bool reduced = effective_reduced_motion(a11y, c.os);
    EXPECT_FLOAT_EQ(build_theme_style(ThemePalette{}, false, reduced).animation_time, c.animation);
  }
}

// The scale is clamped to the range 0.85 to 1.5, so 3.0 gives 1.5 and 0.5 gives 0.85, while NaN
// falls back to 1.0 instead of passing through the clamp.
TEST(ThemeStyle, ZoomIsTheClampedScale) {
  EXPECT_FLOAT_EQ(zoom_for_scale(1.0f), 1.0f);
  EXPECT_FLOAT_EQ(zoom_for_scale(1.5f), 1.5f);
  EXPECT_FLOAT_EQ(zoom_for_scale(3.0f), 1.5f);
  EXPECT_FLOAT_EQ(zoom_for_scale(0.5f), 0.85f);
  EXPECT_FLOAT_EQ(zoom_for_scale(std::numeric_limits<float>::quiet_NaN()), 1.0f);
}

TEST(ThemeStyle, PolarityComesFromThePalette) {
  // The dark flag copies palette.is_dark, and one dark preset and one light preset cover both
  // values.
  EXPECT_TRUE(build_theme_style(find_preset("ProArt Graphite")->palette, false, false).dark);
  EXPECT_FALSE(build_theme_style(find_preset("Braun Field Light")->palette, false, false).dark);
}

}  // namespace
}  // namespace corvane

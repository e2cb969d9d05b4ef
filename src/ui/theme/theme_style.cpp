/*
 * Derives the whole ThemeStyle from a palette, the high-contrast flag and reduced motion, together
 * with the small helpers that the look and the installer share. High contrast widens the base
 * outline to 1.5 and colours it with primary text. Hovered outlines stay at least 1.25, and active
 * ones always use a 1.5 focus-ring outline. Reduced motion only zeroes the animation time.
 */
#include "ui/theme/theme_style.h"

#include <algorithm>
#include <cmath>

#include "config/limits.h"
#include "ui/theme/contrast.h"

namespace corvane {

const WidgetVisuals& ThemeStyle::visuals(WidgetState state) const {
  switch (state) {
    case WidgetState::NonInteractive: return noninteractive;
    case WidgetState::Inactive: return inactive;
    case WidgetState::Hovered: return hovered;
    case WidgetState::Active: return active;
    case WidgetState::Open: return open;
  }
  // Reached only for a value outside the five enumerators, which then gets the inactive look.
  return inactive;
}

float outline_width(bool high_contrast) { return high_contrast ? 1.5f : 1.0f; }

Rgb outline_color(const ThemePalette& palette, bool high_contrast) {
  return high_contrast ? palette.text_primary : palette.border;
}

bool effective_reduced_motion(const AccessibilityConfig& a11y, bool os_reduced_motion) {
  // An override set to false wins even when the system asks for reduced motion.
  return a11y.reduced_motion_override.value_or(os_reduced_motion);
}

float zoom_for_scale(float ui_scale) {
  // A scale that is not a number falls back to 100 %.
  if (std::isnan(ui_scale)) return 1.0f;
  // With the range the header gives, 2.0 becomes 1.5 and 0.5 becomes 0.85.
  return limits::kUiScale.clamp(ui_scale);
}

ThemeStyle build_theme_style(const ThemePalette& p, bool high_contrast, bool reduced_motion) {
  const float w = outline_width(high_contrast);
  const Rgba outline = opaque(outline_color(p, high_contrast));
  auto visuals = [](Rgb fill, Stroke bg_stroke, Stroke fg_stroke) {
    // Every state gets equal fill and weak fill, corner radius 2 and no expansion.
    return WidgetVisuals{opaque(fill), opaque(fill), bg_stroke, fg_stroke, 2.0f, 0.0f};
  };

  ThemeStyle s;
  s.dark = p.is_dark;
  s.override_text = opaque(p.text_primary);
  s.noninteractive = visuals(p.surface, {w, outline}, {1.0f, opaque(p.text_primary)});
  s.inactive = visuals(p.button_bg, {w, outline}, {1.0f, opaque(p.button_text)});
  // max keeps hover from thinning: a 1.0 outline becomes 1.25, while high contrast's 1.5 stays
  // 1.5.
  s.hovered = visuals(p.button_hover, {std::max(w, 1.25f), opaque(p.accent_primary)},
                      {1.25f, opaque(p.button_text)});
  s.active = visuals(p.accent_primary, {1.5f, opaque(p.focus_ring)},
                     {1.5f, opaque(contrast_text_color(p.accent_primary))});
  s.open =
      visuals(p.surface_elevated, {w, opaque(p.accent_primary)}, {1.0f, opaque(p.text_primary)});
  // Alpha 56 of 255, about 22 %, so text stays readable beneath the selection.
  s.selection_fill = with_alpha(p.accent_primary, 56);
  s.selection_stroke = {1.5f, opaque(p.accent_primary)};
  s.hyperlink = opaque(p.accent_secondary);
  s.faint_bg = opaque(p.surface_elevated);
  s.extreme_bg = opaque(p.bg);
  s.code_bg = opaque(p.surface_elevated);
  s.warn_text = opaque(p.temp_warm);
  s.error_text = opaque(p.temp_throttle);
  s.window_rounding = 4.0f;
  s.window_fill = opaque(p.surface);
  s.window_stroke = {w, outline};
  s.menu_rounding = 3.0f;
  s.panel_fill = opaque(p.bg);
  s.striped = true;
  s.slider_trailing_fill = true;
  s.animation_time = reduced_motion ? 0.0f : 0.08f;
  s.item_spacing = {8.0f, 6.0f};
  s.button_padding = {10.0f, 5.0f};
  return s;
}

}  // namespace corvane

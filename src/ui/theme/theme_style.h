#pragma once
// The window's whole widget style as derived from the palette and the accessibility
// settings: fills, outlines and text strokes of every widget state, window and panel
// fills, text colours, spacings and the animation time. Portable; the theme installer
// maps it onto Dear ImGui's style and the widgets read the per-state outlines that Dear
// ImGui has no place for.

#include "config/app_config.h"
#include "ui/geometry.h"
#include "ui/paint/color.h"
#include "ui/paint/stroke.h"

namespace corvane {

struct WidgetVisuals {
  Rgba bg_fill;
  Rgba weak_bg_fill;
  Stroke bg_stroke;  // the outline
  Stroke fg_stroke;  // text and icon stroke
  float corner_radius = 2.0f;
  float expansion = 0.0f;
  friend bool operator==(const WidgetVisuals&, const WidgetVisuals&) = default;
};

enum class WidgetState : std::uint8_t { NonInteractive, Inactive, Hovered, Active, Open };

struct ThemeStyle {
  bool dark = true;
  Rgba override_text;
  WidgetVisuals noninteractive;
  WidgetVisuals inactive;
  WidgetVisuals hovered;
  WidgetVisuals active;
  WidgetVisuals open;
  Rgba selection_fill;
  Stroke selection_stroke;
  Rgba hyperlink;
  Rgba faint_bg;
  Rgba extreme_bg;
  Rgba code_bg;
  Rgba warn_text;
  Rgba error_text;
  float window_rounding = 4.0f;
  Rgba window_fill;
  Stroke window_stroke;
  float menu_rounding = 3.0f;
  Rgba panel_fill;
  bool striped = true;
  bool slider_trailing_fill = true;
  float animation_time = 0.08f;
  Vec2 item_spacing{8.0f, 6.0f};
  Vec2 button_padding{10.0f, 5.0f};

  const WidgetVisuals& visuals(WidgetState state) const;
  friend bool operator==(const ThemeStyle&, const ThemeStyle&) = default;
};

// Outline width: 1.5 with high contrast, else 1.0.
float outline_width(bool high_contrast);
// Outline colour: text_primary with high contrast, else border.
Rgb outline_color(const ThemePalette& palette, bool high_contrast);

// Reduced motion in effect: the configuration's override when set, else the system's.
bool effective_reduced_motion(const AccessibilityConfig& a11y, bool os_reduced_motion);

// The zoom factor the window uses for a configured UI scale: clamped to 0.85 to 1.5.
float zoom_for_scale(float ui_scale);

ThemeStyle build_theme_style(const ThemePalette& palette, bool high_contrast, bool reduced_motion);

}  // namespace corvane

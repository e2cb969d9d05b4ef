#pragma once
// The window's vector icons: drawn from lines, outlines, boxes and circles at the size
// of the box they are given, in one colour. No image files, no texture.

#include <cstdint>

#include "config/app_config.h"
#include "ui/geometry.h"
#include "ui/paint/color.h"
#include "ui/theme/theme_style.h"
#include "ui/paint/painter.h"

namespace corvane {

// The value is also the page index for 0 to 4 and the thermal stage + 5 for 5 to 8.
enum class IconKind : std::uint8_t {
  Home = 0,
  Control = 1,
  Algorithm = 2,
  Appearance = 3,
  Settings = 4,
  Cool = 5,
  Warm = 6,
  Hot = 7,
  Throttle = 8,
  Tray = 9,
  Minimize = 10,
  Maximize = 11,
  Close = 12,
  ShieldCheck = 13,
  OctagonAlert = 14,
};

// Draws `kind` centred in `box` at the size of its shorter side.
void paint_icon(const Painter& painter, const Rect& box, IconKind kind, Rgba color,
                float stroke_width);

// A closed, unfilled regular octagon with flat top and bottom edges.
void paint_octagon(const Painter& painter, Vec2 centre, float radius, Stroke stroke);

}  // namespace corvane

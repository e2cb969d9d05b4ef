#pragma once
// The keyboard focus ring of the custom-drawn elements.

#include "config/app_config.h"
#include "ui/geometry.h"
#include "ui/paint/painter.h"
#include "ui/theme/look.h"

namespace corvane {

// The focus ring every custom-drawn interactive element shares: the element's rectangle
// grown by 1.5 stroked outside with 2 in `bg`, then grown by 1 stroked outside in
// `focus_ring`, 2 wide (2.5 with high contrast); corner radius 3 for both.
inline constexpr float kFocusRingGap = 1.5f;     // the `bg` gap ring's growth
inline constexpr float kFocusRingGrowth = 1.0f;  // the coloured ring's growth
inline constexpr float kFocusRingRadius = 3.0f;
inline constexpr float kFocusRingGapWidth = 2.0f;
inline constexpr float kFocusRingWidth = 2.0f;
inline constexpr float kFocusRingHighContrastWidth = 2.5f;

void paint_focus_ring(const Painter& painter, const Rect& rect, const ThemePalette& palette,
                      bool high_contrast);
inline void paint_focus_ring(const Painter& painter, const Rect& rect, const Look& look) {
  paint_focus_ring(painter, rect, look.palette, look.high_contrast);
}

}  // namespace corvane

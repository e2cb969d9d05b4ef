/*
 * Paints the focus ring as two strokes outside the element's grown rectangle: a gap ring in the
 * opaque background colour, then the focus colour drawn over it.
 */
#include "ui/widgets/focus_ring.h"

namespace corvane {

void paint_focus_ring(const Painter& painter, const Rect& rect, const ThemePalette& palette,
                      bool high_contrast) {
  painter.rect_stroke(rect.expand(kFocusRingGap), CornerRadii::all(kFocusRingRadius),
                      {kFocusRingGapWidth, opaque(palette.bg)}, StrokePlacement::Outside);
  painter.rect_stroke(
      rect.expand(kFocusRingGrowth), CornerRadii::all(kFocusRingRadius),
      {high_contrast ? kFocusRingHighContrastWidth : kFocusRingWidth, opaque(palette.focus_ring)},
      StrokePlacement::Outside);
}

}  // namespace corvane

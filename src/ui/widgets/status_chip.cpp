/*
 * Draws one thermal-stage badge at a given top-left corner: a rounded rectangle of
 * kStatusChipSize, tinted and outlined in the stage's palette colour, with the stage icon and its
 * display name inside. High contrast raises the fill's alpha from 28 to 48 and thickens the
 * outline from 1 to 1.5.
 */
#include "ui/widgets/status_chip.h"

#include <algorithm>
#include <cstdint>

#include "ui/theme/theme_token.h"
#include "ui/theme/type_scale.h"
#include "ui/widgets/icons.h"

namespace corvane {

void status_chip(const Painter& painter, Vec2 p, ThermalStage stage, const ThemePalette& palette,
                 bool high_contrast) {
  const auto stage_index = static_cast<std::uint8_t>(stage);
  const Rgb c = stage_color(palette, stage_index);
  const Rect chip = Rect::from_min_size(p, kStatusChipSize);
  painter.rect_filled(chip, CornerRadii::all(2.0f), with_alpha(c, high_contrast ? 48 : 28));
  painter.rect_stroke(chip, CornerRadii::all(2.0f), {high_contrast ? 1.5f : 1.0f, opaque(c)},
                      StrokePlacement::Inside);
  // Stage indices above 3 all take the icon of index 3; the icon kind is the clamped index plus 5,
  // so stage 1 gives kind 6.
  const auto icon = static_cast<IconKind>(std::min<std::uint8_t>(stage_index, 3) + 5);
  paint_icon(painter, {{p.x + 4.0f, p.y + 3.0f}, {p.x + 18.0f, p.y + 17.0f}}, icon, opaque(c),
             1.35f);
  painter.text({p.x + 21.0f, p.y + 10.0f}, Anchor::LeftCenter, display_name(stage),
               mono(type_scale::kDetail), opaque(c));
}

}  // namespace corvane

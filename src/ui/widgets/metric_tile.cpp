#include "ui/widgets/metric_tile.h"

#include <algorithm>
#include <string>

#include "ui/theme/theme_style.h"
#include "ui/theme/type_scale.h"
#include "ui/widgets/form_widgets.h"
#include "ui/widgets/interaction.h"

namespace corvane {

void metric_tile(const UiContext& ui, std::string_view caption, std::string_view value,
                 Rgba value_color) {
  const ThemePalette& p = ui.look().palette;
  const Rect r =
      allocate_rect({std::max(available_width(), kMetricTileMinWidth), kMetricTileHeight});
  const Painter painter = ui.painter();
  painter.rect_filled(r, CornerRadii::all(2.0f), opaque(p.bg));
  // High contrast changes the outline's colour only; it stays 1 px.
  painter.rect_stroke(r, CornerRadii::all(2.0f),
                      {1.0f, opaque(outline_color(p, ui.look().high_contrast))},
                      StrokePlacement::Inside);
  painter.text({r.min.x + 8.0f, r.min.y + 11.0f}, Anchor::LeftCenter, caption,
               mono(type_scale::kTag), opaque(p.text_muted));
  const Vec2 value_at{r.min.x + 8.0f, r.min.y + 29.0f};
  painter.text(value_at, Anchor::LeftCenter, value, mono(type_scale::kFigure), value_color);

  // The tile is read by its caption; its value is the caption's child, so a reader that
  // reads names speaks it too.
  AccessNode node;
  node.id = widget_id(caption);
  node.role = AccessRole::Group;
  node.label = std::string(caption);
  node.value = std::string(value);
  node.bounds = r;
  const AccessId id = node.id;
  ui.publish(std::move(node));
  publish_value_text(
      ui, id, 1, value,
      painter.text_box(value_at, Anchor::LeftCenter, value, mono(type_scale::kFigure)));
}

}  // namespace corvane

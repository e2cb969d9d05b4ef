#include "ui/widgets/metric_tile.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <string>

#include "ui/theme/spacing.h"
#include "ui/theme/theme_style.h"
#include "ui/theme/type_scale.h"
#include "ui/widgets/form_widgets.h"
#include "ui/widgets/interaction.h"

namespace corvane {
namespace {

// Both texts start this far in from the tile's left edge; as much is kept free at the right.
constexpr float kTileInset = 8.0f;

}  // namespace

float metric_tile_width(const UiContext& ui, std::string_view caption, std::string_view value) {
  const Painter painter = ui.painter();
  const float text = std::max(painter.text_size(caption, mono(type_scale::kTag)).x,
                              painter.text_size(value, mono(type_scale::kFigure)).x);
  return std::max(text + 2.0f * kTileInset, kMetricTileMinWidth);
}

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
  painter.text({r.min.x + kTileInset, r.min.y + 11.0f}, Anchor::LeftCenter, caption,
               mono(type_scale::kTag), opaque(p.text_muted));
  const Vec2 value_at{r.min.x + kTileInset, r.min.y + 29.0f};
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

void metric_tile_row(const UiContext& ui, std::span<const MetricTileText> tiles) {
  if (tiles.empty()) return;
  float needed = kMetricTileMinWidth;
  for (const MetricTileText& t : tiles)
    needed = std::max(needed, metric_tile_width(ui, t.caption, t.value));
  // The columns follow the widest the row's texts have been, not this frame's values: a
  // value that grows by a digit and shrinks again (a clock passing 1000 MHz) would
  // otherwise rewrap the row, and move the page under it, each time. Kept in widths of a
  // figure's digit, so that it follows a new UI scale.
  const float digit = std::max(ui.painter().text_size("0", mono(type_scale::kFigure)).x, 1.0f);
  ImGuiStorage* storage = ImGui::GetStateStorage();
  const std::string_view first = tiles.front().caption;
  const ImGuiID key =
      ImHashStr(first.data(), first.size(), ImGui::GetID("corvane_metric_tile_row"));
  const float widest = std::max(storage->GetFloat(key, 0.0f), needed / digit);
  storage->SetFloat(key, widest);
  fitting_columns(static_cast<int>(tiles.size()), widest * digit, space::kRow, [&](int i) {
    const MetricTileText& t = tiles[static_cast<std::size_t>(i)];
    metric_tile(ui, t.caption, t.value, t.value_color);
  });
}

}  // namespace corvane

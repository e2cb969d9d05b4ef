/*
 * Draws the bottom strip into the current Dear ImGui window. It draws a rule along the top edge,
 * then the segments from status_segments, measured in the caption monospace face and placed by
 * layout_status_strip, with a divider before each one after the first. The sample's time goes at
 * the right when the layout allows. Each drawn text and its box is collected; when accessibility
 * is on, the strip is published as one status node whose value joins the texts, followed by one
 * child node per text.
 */
#include "ui/chrome/status_strip.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ui/chrome/status_strip_layout.h"
#include "ui/theme/theme_style.h"
#include "ui/theme/type_scale.h"
#include "ui/widgets/form_widgets.h"

namespace corvane {

void draw_status_strip(const UiContext& ui, std::uint64_t poll_interval_ms,
                       const TelemetrySample& latest) {
  const ThemePalette& p = ui.look().palette;
  const ImRect window = ImGui::GetCurrentWindow()->Rect();
  const Rect strip{{window.Min.x, window.Min.y}, {window.Max.x, window.Max.y}};
  // The top rule and every divider share this one-pixel stroke.
  const Stroke rule{1.0f, opaque(outline_color(p, ui.look().high_contrast))};
  const Painter painter = ui.panel_painter();

  // Along the top edge, inside the strip.
  painter.line({strip.min.x, strip.min.y + 0.5f}, {strip.max.x, strip.min.y + 0.5f}, rule);

  std::vector<StatusSegment> segments = status_segments(p, poll_interval_ms, latest);
  for (StatusSegment& segment : segments)
    segment.drawn_width = painter.text_size(segment.text, mono(type_scale::kCaption)).x;
  const StatusStripLayout layout = layout_status_strip(strip, segments);
  const float cy = strip.center_y();
  // Each segment as drawn, with its box: the strip's value reads them all, and each is
  // read by name as a child of the strip.
  std::vector<std::pair<std::string_view, Rect>> shown;
  for (const PlacedSegment& placed : layout.segments) {
    if (placed.separator_x) {
      // A divider stops 5 short of the strip's top and bottom edges.
      painter.line({*placed.separator_x, strip.min.y + 5.0f},
                   {*placed.separator_x, strip.max.y - 5.0f}, rule);
    }
    const StatusSegment& segment = segments[placed.index];
    painter.text({placed.x, cy}, Anchor::LeftCenter, segment.text, mono(type_scale::kCaption),
                 segment.color);
    // The box uses the same anchor, text and face as the draw call above, so the published bounds
    // match what is on screen.
    shown.emplace_back(segment.text, painter.text_box({placed.x, cy}, Anchor::LeftCenter,
                                                      segment.text, mono(type_scale::kCaption)));
  }
  if (layout.time_visible) {
    painter.text(layout.time_anchor, Anchor::RightCenter, latest.time_label,
                 mono(type_scale::kCaption), opaque(p.text_muted));
    shown.emplace_back(latest.time_label,
                       painter.text_box(layout.time_anchor, Anchor::RightCenter, latest.time_label,
                                        mono(type_scale::kCaption)));
  }
  // Drawing is already done at this point; only the publishing below needs the accessibility tree.
  if (!ui.access || !ui.access->enabled()) return;

  std::string spoken;
  for (const auto& [text, box] : shown) {
    // "; " goes only between texts, so a strip showing one segment speaks just that text.
    if (!spoken.empty()) spoken += "; ";
    spoken += text;
  }
  AccessNode node;
  node.id = access_id_from_name(kStatusStripPanelId);
  node.role = AccessRole::StatusText;
  node.label = "Status";
  node.value = std::move(spoken);
  node.bounds = strip;
  // The id is read before the node is moved into publish, because the children below need it as
  // their parent.
  const AccessId id = node.id;
  ui.publish(std::move(node));
  // A segment keeps its node by its place in the strip while its text changes.
  for (std::size_t i = 0; i < shown.size(); ++i)
    publish_value_text(ui, id, i + 1, shown[i].first, shown[i].second);
}

}  // namespace corvane

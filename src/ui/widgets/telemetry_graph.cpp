/*
 * Draws a telemetry instrument whose view flag and scrub cursor belong to the caller and persist
 * across frames. draw_telemetry_graph fills in empty defaults for any missing history, sample or
 * status and pushes the graph id. It then draws the header row, followed by either the chart or
 * the table. The chart claims a click-and-drag rect and publishes a focusable region node with its
 * texts as children. It moves the scrub cursor from keys while focused and from the pointer while
 * hovered, then paints the background, grid, series, markers, cursor, legend and readout. The
 * table mirrors each drawn cell into an AccessTable, and still publishes every cell when the child
 * area is scrolled out of view.
 */
#include "ui/widgets/telemetry_graph.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/text_format.h"
#include "ui/fonts.h"
#include "ui/theme/spacing.h"
#include "ui/theme/theme_style.h"
#include "ui/theme/type_scale.h"
#include "ui/widgets/access_table.h"
#include "ui/widgets/focus_ring.h"
#include "ui/widgets/form_widgets.h"
#include "ui/widgets/interaction.h"
#include "ui/widgets/standard_widgets.h"

namespace corvane {
namespace {

// One shared empty history, built on first use and kept for the program's lifetime, so a pointer
// to it stays valid.
const SampleHistory& empty_history() {
  static const SampleHistory history;
  return history;
}

void header_row(const UiContext& ui, GraphMode mode, bool& table_view,
                std::optional<std::size_t>& scrub) {
  const Painter painter = ui.painter();
  const std::string channel = format("CHANNEL // {}", channel_name(mode));
  const std::string_view toggle = table_view ? "CHART VIEW" : "TABLE VIEW";
  const Vec2 toggle_size = button_size(ui, toggle);
  const Vec2 live_size = button_size(ui, "LIVE");
  const float spacing = ImGui::GetStyle().ItemSpacing.x;

  ImGuiWindow* window = ImGui::GetCurrentWindow();
  const ImVec2 start = window->DC.CursorPos;
  const float right = start.x + available_width();
  const float row_height = toggle_size.y;
  // Records the node count before this row, so order_by_rows reorders only the nodes this row
  // publishes.
  const std::size_t first = ui.access ? ui.access->size() : 0;
  painter.text({start.x, start.y + row_height * 0.5f}, Anchor::LeftCenter, channel,
               mono(type_scale::kDetail), opaque(ui.look().palette.text_muted));
  const Vec2 channel_size = painter.text_size(channel, mono(type_scale::kDetail));
  // The caption's box is centred vertically on the button row, just as the text is drawn.
  publish_text(ui, channel,
               {{start.x, start.y + (row_height - channel_size.y) * 0.5f},
                {start.x + channel_size.x, start.y + (row_height + channel_size.y) * 0.5f}});

  // Buttons laid out from the right edge leftwards.
  float x = right - toggle_size.x;
  ImGui::SetCursorScreenPos({x, start.y});
  // draw_telemetry_graph reads the flag after header_row returns, so a click switches the view in
  // this same frame.
  if (ui_button(ui, toggle)) table_view = !table_view;
  // LIVE is shown only while a scrub position exists; clicking it clears the cursor and returns
  // the chart to live data.
  if (scrub) {
    x -= spacing + live_size.x;
    ImGui::SetCursorScreenPos({x, start.y});
    if (ui_button(ui, "LIVE")) scrub.reset();
  }
  // Laid out from the right, read from the left.
  if (ui.access) ui.access->order_by_rows(first);
  // The buttons were placed with SetCursorScreenPos, so the cursor goes back to the row start and
  // ItemSize claims the full row; layout then continues below it.
  ImGui::SetCursorScreenPos(start);
  ImGui::ItemSize(ImVec2(right - start.x, row_height));
  add_space(space::kTight);
}

ScrubKeys pressed_scrub_keys() {
  // Repeat is on, so a held arrow key keeps scrubbing.
  auto pressed = [](ImGuiKey key) { return ImGui::IsKeyPressed(ImGui::GetKeyIndex(key), true); };
  return {pressed(ImGuiKey_LeftArrow), pressed(ImGuiKey_RightArrow), pressed(ImGuiKey_Home),
          pressed(ImGuiKey_End)};
}

void draw_chart(const UiContext& ui, const TelemetryGraphInput& in, const GraphData& data,
                std::optional<std::size_t>& scrub) {
  const ThemePalette& p = ui.look().palette;
  const bool hc = ui.look().high_contrast;
  const TelemetrySample& latest = *in.latest;

  ImGui::PushID("telemetry_graph");
  // Taken inside the "telemetry_graph" scope, so it differs from the table's id, which is built
  // from the same graph_id under "telemetry_table".
  const ImGuiID id = widget_id(in.graph_id);
  ImGui::PopID();
  const Rect r = allocate_rect({std::max(available_width(), kGraphMinWidth), in.height});
  const Interaction chart = interact(r, id, Sense::ClickAndDrag);
  const Rect plot = plot_area(r);

  AccessNode node;
  node.id = id;
  node.role = AccessRole::Region;
  node.label = format("{} chart", channel_name(in.mode));
  node.description = graph_description(in.mode, latest, *in.status);
  node.bounds = r;
  node.focusable = true;
  node.focused = chart.has_focus;
  // One past the current count, which leaves the region node itself out of the reordering at the
  // end.
  const std::size_t first_text = ui.access ? ui.access->size() + 1 : 0;
  const PublishedScope texts(ui, std::move(node));

  // A click focuses the chart (the toolkit does so on press); the keys then scrub it.
  if (chart.has_focus && data.n > 0) {
    const ScrubKeys keys = pressed_scrub_keys();
    if (keys.left || keys.right || keys.home || keys.end) {
      scrub = scrub_with_keys(scrub, data.n, keys);
      ImGui::NavMoveRequestCancel();  // the arrows scrub instead of moving the focus
    }
  }
  // Pointer scrubbing needs no focus. It runs after the keys, so in the same frame the pointer's
  // result wins.
  if (chart.hovered) {
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    scrub = scrub_with_pointer(scrub, data.n, {mouse.x, mouse.y}, plot);
  }

  const Painter painter = ui.painter();
  painter.rect_filled(r, CornerRadii::all(2.0f), opaque(p.bg));
  painter.rect_stroke(r, CornerRadii::all(2.0f), {hc ? 1.5f : 1.0f, opaque(outline_color(p, hc))},
                      StrokePlacement::Inside);
  if (chart.has_focus || ui.look().always_show_focus_ring) paint_focus_ring(painter, r, p, hc);

  // High contrast draws the grid in the primary text colour at a higher alpha than the normal
  // border tint.
  const Rgba grid_color = hc ? with_alpha(p.text_primary, 150) : with_alpha(p.border, 90);
  for (const GridLine& line : grid_lines(data, plot)) {
    painter.line({plot.min.x, line.y}, {plot.max.x, line.y}, {1.0f, grid_color});
    paint_published_text(ui, painter, {plot.min.x - 5.0f, line.y}, Anchor::RightCenter, line.label,
                         mono(type_scale::kAxis), opaque(p.text_muted));
  }

  for (const GraphSeries& series : data.series) {
    const std::size_t m = series.values.size();
    // A single value is drawn as a dot because a polyline needs two points; an empty series draws
    // nothing.
    if (m == 1) {
      painter.circle_filled(series_point(data, series, 0, plot), 3.0f, series.color);
    } else if (m >= 2) {
      std::vector<Vec2> points;
      points.reserve(m);
      for (std::size_t j = 0; j < m; ++j) points.push_back(series_point(data, series, j, plot));
      painter.polyline(std::move(points), {1.75f, series.color});
    }
  }
  if (scrub) {
    for (const GraphSeries& series : data.series) {
      if (series.values.empty()) continue;
      // The cursor is clamped to each series' last point, so scrub 10 on a series of 4 values
      // marks index 3.
      const std::size_t j = std::min(*scrub, series.values.size() - 1);
      painter.circle_filled(series_point(data, series, j, plot), 3.5f, series.color);
    }
  }
  if (in.mode == GraphMode::VfCurve) {
    // Only V/F curve mode circles the latest sample's operating point.
    painter.circle_stroke(operating_point(latest, plot), 5.5f, {2.0f, opaque(p.accent_primary)});
  }
  if (const auto x = cursor_line_x(scrub, data.n, plot)) {
    painter.line({*x, plot.min.y}, {*x, plot.max.y}, {1.0f, opaque(p.accent_primary)});
  }
  for (const LegendEntry& entry : legend_entries(data, plot)) {
    paint_published_text(ui, painter, {entry.x, r.min.y + 8.0f}, Anchor::LeftCenter, entry.text,
                         mono(type_scale::kTag), entry.color);
  }
  // A scrub readout takes precedence over the placeholder. With samples present and no scrub,
  // nothing is drawn at the bottom.
  if (const auto readout = scrub_readout(data, scrub)) {
    paint_published_text(ui, painter, {plot.min.x + 4.0f, r.max.y - 8.0f}, Anchor::LeftCenter,
                         *readout, mono(type_scale::kTag), opaque(p.text_primary));
  } else if (data.n == 0) {
    paint_published_text(ui, painter, plot.center(), Anchor::Center,
                         "COLLECTING TELEMETRY SAMPLES...", mono(type_scale::kDetail),
                         opaque(p.text_muted));
  }
  // The axis labels run bottom to top as drawn; they are read top down.
  if (ui.access) ui.access->order_by_rows(first_text);
}

void draw_table(const UiContext& ui, const TelemetryGraphInput& in) {
  const GraphTable table = build_graph_table(in.mode, *in.history, *in.latest, *in.status);
  FontRegistry* fonts = ui.fonts();
  ImFont* mono_body = fonts ? fonts->get(FontFamily::Monospace, type_scale::kBody) : nullptr;
  ImFont* mono_header = fonts ? fonts->get(FontFamily::Monospace, type_scale::kDetail) : nullptr;

  // At most the given height; lower when the rows need less.
  const ImGuiStyle& style = ImGui::GetStyle();
  // The height covers the header plus one row per data row, plus the window padding, and is capped
  // at in.height. For example, 10 rows need 11 row heights.
  const float row_height = type_scale::kBody + 2.0f * style.CellPadding.y;
  const float content =
      row_height * static_cast<float>(table.rows.size() + 1) + 2.0f * style.WindowPadding.y;
  const float height = std::min(in.height, content);

  ImGui::PushID("telemetry_table");
  const AccessId table_id = widget_id(in.graph_id);
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const Rect frame{{at.x, at.y},
                   {at.x + std::max(ImGui::GetContentRegionAvail().x, 1.0f), at.y + height}};
  // BeginChild returns false when the area is clipped; EndChild is still called below in either
  // case.
  const bool shown = ImGui::BeginChild(widget_id(in.graph_id), ImVec2(0.0f, height), false,
                                       ImGuiWindowFlags_NavFlattened);
  // Scrolled out of view the area draws nothing; its rows are published all the same,
  // offscreen, so that a reader keeps the table.
  std::optional<AccessTable> nodes;
  const std::string name = format("{} table", channel_name(in.mode));
  if (shown) {
    // When shown, each cell is published with its drawn rect.
    nodes.emplace(ui, table_id, name);
  } else {
    // When not shown, the child's frame is passed so the offscreen cells have a region to belong
    // to.
    nodes.emplace(ui, table_id, name, frame);
  }
  // Striped: the header is row 0, so rows 1, 3, 5... take the faint background.
  const bool drawn =
      shown && ImGui::BeginTable(format("graph_table_{}", static_cast<int>(in.mode)).c_str(), 5,
                                 ImGuiTableFlags_RowBg | ImGuiTableFlags_SizingStretchSame);
  auto cell = [&](ImFont* font, std::string_view text, std::optional<Rgba> color) {
    if (!drawn) {
      // An undrawn cell is published with empty bounds.
      nodes->cell(text, {});
      return;
    }
    ImGui::TableNextColumn();
    if (font) ImGui::PushFont(font);
    if (color)
      ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(color->r, color->g, color->b, color->a));
    text_unformatted(text);
    if (color) ImGui::PopStyleColor();
    if (font) ImGui::PopFont();
    // The cell's bounds are the rect of the text item just drawn.
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    nodes->cell(text, {{min.x, min.y}, {max.x, max.y}});
  };
  if (drawn) ImGui::TableNextRow();
  nodes->begin_row(true);
  for (std::string_view header : table.headers) {
    cell(mono_header, header, opaque(ui.look().palette.accent_primary));
  }
  for (std::size_t r = 0; r < table.rows.size(); ++r) {
    const auto& row = table.rows[r];
    if (drawn) ImGui::TableNextRow();
    // A row gets a key only when row_keys has an entry at its index; rows past the end of a
    // shorter row_keys go without one.
    nodes->begin_row(false, r < table.row_keys.size()
                                ? std::optional<std::uint64_t>(table.row_keys[r])
                                : std::nullopt);
    for (const std::string& text : row) cell(mono_body, text, std::nullopt);
  }
  // The access table is finished while the table and child are still open; then the table and the
  // child close in that order.
  nodes.reset();
  if (drawn) ImGui::EndTable();
  ImGui::EndChild();
  ImGui::PopID();
}

}  // namespace

void draw_telemetry_graph(const UiContext& ui, const TelemetryGraphInput& input, bool& table_view,
                          std::optional<std::size_t>& scrub) {
  // Function-local defaults that outlive every call, so the copied input can point at them.
  static const TelemetrySample kNoSample;
  static const AlgorithmStatus kNoStatus;
  // A copy, so the defaults can be filled in without touching the caller's input.
  TelemetryGraphInput in = input;
  if (!in.history) in.history = &empty_history();
  if (!in.latest) in.latest = &kNoSample;
  if (!in.status) in.status = &kNoStatus;

  // The graph id scope keeps the header buttons ("LIVE", the toggle) distinct between graphs on
  // the same window.
  ImGui::PushID(in.graph_id.data(), in.graph_id.data() + in.graph_id.size());
  header_row(ui, in.mode, table_view, scrub);
  if (table_view) {
    draw_table(ui, in);
  } else {
    const GraphData data =
        build_graph_data(in.mode, *in.history, *in.latest, *in.status, ui.look().palette);
    draw_chart(ui, in, data, scrub);
  }
  ImGui::PopID();
}

}  // namespace corvane

/*
 * Draws the window's own caption into the current Dear ImGui window and takes every position from
 * layout_title_bar. draw_title_bar opens an accessibility pane scope and an ID scope, then paints
 * the diagonal pattern and the bottom rule. It handles the drag area next, then paints the brand
 * mark and text, the mode pill and the readout when the layout shows them, and the four window
 * buttons last. Maximise, minimise and drag requests go to ui.window when there is one. Hiding and
 * quitting are appended to the caller's action list instead.
 */
#include "ui/chrome/title_bar.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <string>

#include "core/text_format.h"
#include "ui/chrome/title_bar_layout.h"
#include "ui/theme/contrast.h"
#include "ui/theme/diagonal_pattern.h"
#include "ui/theme/theme_style.h"
#include "ui/theme/type_scale.h"
#include "ui/widgets/focus_ring.h"
#include "ui/widgets/icons.h"
#include "ui/widgets/form_widgets.h"
#include "ui/widgets/interaction.h"

namespace corvane {
namespace {

Rect window_rect() {
  const ImRect r = ImGui::GetCurrentWindow()->Rect();
  return {{r.Min.x, r.Min.y}, {r.Max.x, r.Max.y}};
}

// Without a window interface the bar counts as not maximised, and set_maximized does nothing.
bool is_maximized(const UiContext& ui) { return ui.window && ui.window->viewport().maximized; }

void set_maximized(const UiContext& ui, bool maximized) {
  if (ui.window) ui.window->commands().set_maximized(maximized);
}

void paint_brand_mark(const Painter& painter, const Rect& box, const ThemePalette& p) {
  const Vec2 c = box.center();
  // r is 9.68, so the mark spans about 19.4 of the 22-wide brand box. The outline is a square with
  // its top-left and bottom-right corners cut back to 0.68 r.
  const float r = 0.44f * 22.0f;
  painter.closed_path({{c.x - 0.68f * r, c.y - r},
                       {c.x + r, c.y - r},
                       {c.x + r, c.y + 0.68f * r},
                       {c.x + 0.68f * r, c.y + r},
                       {c.x - r, c.y + r},
                       {c.x - r, c.y - 0.68f * r}},
                      {1.4f, opaque(p.accent_primary)});
  const Stroke trace{1.8f, opaque(p.text_primary)};
  // a to b is a short level stroke, b to d runs diagonally down, and d to e is level again; a dot
  // marks the lower bend d.
  const Vec2 a{c.x - 0.6f * r, c.y - 0.35f * r};
  const Vec2 b{c.x - 0.08f * r, c.y - 0.35f * r};
  const Vec2 d{c.x + 0.12f * r, c.y + 0.42f * r};
  const Vec2 e{c.x + 0.6f * r, c.y + 0.42f * r};
  painter.line(a, b, trace);
  painter.line(b, d, trace);
  painter.line(d, e, trace);
  painter.circle_filled(d, 1.8f, opaque(p.accent_primary));
}

void drag_area(const UiContext& ui, const TitleBarLayout& layout) {
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  const Rect clip{{window->ClipRect.Min.x, window->ClipRect.Min.y},
                  {window->ClipRect.Max.x, window->ClipRect.Max.y}};
  // Clipping keeps the hit area inside the visible part of the window.
  const Rect area = layout.drag_area.intersect(clip);
  const ImGuiID id = widget_id("titlebar_drag_area");
  // The area is the pointer's only: a keyboard user moves and maximises the window with
  // the system's own keys, so it is no Tab stop.
  const Interaction in = interact(area, id, Sense::PointerDrag);

  // Start the system's move once per press, when the pointer first moves far enough.
  ImGuiStorage* storage = ImGui::GetStateStorage();
  // The flag is kept in Dear ImGui's state storage under the area's own ID, so it survives between
  // frames for the length of one press.
  const bool sent = storage->GetBool(id, false);
  // start_drag is sent only while the flag is clear. The flag clears once the area is no longer
  // held, so a long drag sends it once.
  if (in.dragging && !sent && ImGui::IsMouseDown(ImGuiMouseButton_Left)) {
    if (ui.window) ui.window->commands().start_drag();
    storage->SetBool(id, true);
  } else if (!in.held && sent) {
    storage->SetBool(id, false);
  }
  // A double click toggles maximise, as button 2 does.
  if (in.double_clicked) set_maximized(ui, !is_maximized(ui));
}

void window_button(const UiContext& ui, const Rect& rect, int index, bool close_to_tray,
                   std::vector<UiAction>& actions) {
  const ThemePalette& p = ui.look().palette;
  // Index 3 is close: only it hovers in the throttle colour, with ink chosen to contrast with it.
  const bool danger = index == 3;
  // Each button's ID is its index inside the "corvane_title_bar" ID scope pushed by
  // draw_title_bar.
  const ImGuiID id = ImGui::GetCurrentWindow()->GetID(index);
  const Interaction in = interact(rect, id, Sense::Click);
  const Painter painter = ui.painter();

  if (in.hovered)
    painter.rect_filled(rect, CornerRadii::all(2.0f),
                        opaque(danger ? p.temp_throttle : p.button_hover));
  const Rgb ink = in.hovered && danger ? contrast_text_color(p.temp_throttle) : p.text_primary;
  const float x = rect.min.x;
  // With y0 four above the button top, the 16-square icon sits 7 in from the left and top of the
  // 30-square button, which centres it.
  const float y0 = rect.min.y - 4.0f;
  static constexpr IconKind kIcons[4] = {IconKind::Tray, IconKind::Minimize, IconKind::Maximize,
                                         IconKind::Close};
  paint_icon(painter, {{x + 7.0f, y0 + 11.0f}, {x + 23.0f, y0 + 27.0f}}, kIcons[index], opaque(ink),
             1.4f);
  if (ui.look().shows_ring(in.focus_visible)) paint_focus_ring(painter, rect, ui.look());
  tooltip(in.hovered, kTitleBarButtonLabels[index]);

  AccessNode node;
  node.id = id;
  node.role = AccessRole::Button;
  node.label = kTitleBarButtonLabels[index];
  node.bounds = rect;
  node.focusable = true;
  node.focused = in.has_focus;
  ui.publish(std::move(node));

  // The node is published every frame before the click check, so an unclicked button is still
  // published.
  if (!in.clicked) return;
  switch (index) {
    case 0: actions.push_back(UiAction::HideToTray{}); break;
    case 1:
      if (ui.window) ui.window->commands().set_minimized(true);
      break;
    case 2: set_maximized(ui, !is_maximized(ui)); break;
    case 3:
      // by_close tells the receiver that the hide came from the close button rather than the tray
      // button.
      if (close_to_tray) {
        actions.push_back(UiAction::HideToTray{.by_close = true});
      } else {
        actions.push_back(UiAction::Quit{});
      }
      break;
    default: break;
  }
}

}  // namespace

void draw_title_bar(const UiContext& ui, const TelemetrySample& latest, bool close_to_tray,
                    std::vector<UiAction>& actions) {
  const ThemePalette& p = ui.look().palette;
  const bool hc = ui.look().high_contrast;
  const Rect bar = window_rect();
  const std::string_view mode_name = display_name(latest.thermal_mode);
  const TitleBarLayout layout = layout_title_bar(bar, mode_name);
  const Painter painter = ui.panel_painter();

  AccessNode pane;
  pane.id = access_id_from_name("corvane_title_bar");
  pane.role = AccessRole::Pane;
  pane.label = "Title bar";
  pane.bounds = bar;
  // The pane scope lives until the function returns, so it spans everything drawn below.
  AccessScope scope(ui.access, std::move(pane));
  ImGui::PushID("corvane_title_bar");

  paint_diagonal_pattern(painter, bar, ui.look().pattern, PatternScope::HeaderBand,
                         opaque(p.diagonal_stripe), hc,
                         PatternOverride{std::nullopt, std::nullopt, 0.85f, false});
  // The rule lies inside the bar, along its bottom edge.
  const float rule_y = bar.max.y - 0.5f;
  painter.line({bar.min.x, rule_y}, {bar.max.x, rule_y}, {1.0f, opaque(outline_color(p, hc))});

  // The drag area ends at layout.xd, where the buttons begin, so the two never share pointer
  // input.
  drag_area(ui, layout);
  paint_brand_mark(painter, layout.brand_box, p);
  // The bar's texts are read as drawn, before its buttons.
  paint_published_text(ui, painter, layout.brand_text, Anchor::LeftCenter, "CORVANE // REV 1.0",
                       mono(type_scale::kLabel), opaque(p.text_primary));

  if (layout.pill_visible) {
    // The pill is filled with the accent colour at alpha 0x22 and then outlined inside its edge.
    painter.rect_filled(layout.pill, CornerRadii::all(2.0f), with_alpha(p.accent_primary, 0x22));
    painter.rect_stroke(layout.pill, CornerRadii::all(2.0f), {1.0f, opaque(p.accent_primary)},
                        StrokePlacement::Inside);
    paint_published_text(ui, painter, layout.pill.center(), Anchor::Center, mode_name,
                         mono(type_scale::kTag), opaque(p.accent_primary));
  }
  if (layout.readout_visible) {
    // Example: 72.4, -50 and 64.6 give "CPU 72°C | -50 mV | GPU 65°C"; temperatures are rounded to
    // whole degrees.
    const std::string readout = format("CPU {:.0f}°C | {} mV | GPU {:.0f}°C", latest.cpu_temp_c,
                                       latest.cpu.offset_mv, latest.gpu_temp_c);
    paint_published_text(ui, painter, layout.readout, Anchor::RightCenter, readout,
                         mono(type_scale::kDetail), opaque(p.text_muted));
  }
  // The buttons go in order tray, minimise, maximise, close, the same order as
  // kTitleBarButtonLabels and the icon table.
  for (int i = 0; i < 4; ++i)
    window_button(ui, layout.buttons[static_cast<std::size_t>(i)], i, close_to_tray, actions);
  ImGui::PopID();
}

}  // namespace corvane

/*
 * Draws the main window's chrome each frame. layout_panels splits the display size into four
 * rectangles, following the compact flag. Each draw_panel gets a fill, margins, an optional
 * separator edge and a body drawn from the frame's context. The title bar and the status strip
 * share the surface colour and the outline on their inner edge. The rail and the central panel
 * have margins and no separator.
 */
#include "app/window_panels.h"

#include <imgui.h>

#include "ui/chrome/central_panel.h"
#include "ui/chrome/nav_rail.h"
#include "ui/chrome/panels.h"
#include "ui/chrome/status_strip.h"
#include "ui/chrome/title_bar.h"
#include "ui/theme/theme_style.h"

namespace corvane {
namespace {

// Always anchored at the origin, so layout needs only its max corner and the outline covers the
// whole display.
Rect display_rect() {
  const ImVec2 size = ImGui::GetIO().DisplaySize;
  return {{0.0f, 0.0f}, {size.x, size.y}};
}

}  // namespace

void draw_window_panels(const UiContext& ui, FrameContext& frame) {
  const ThemePalette& p = ui.look().palette;
  // The panel separators are the theme's non-interactive outline.
  const Stroke separator = ui.look().outline();
  // The max corner equals the display size because the origin is zero.
  const PanelRects rects = layout_panels(display_rect().max, frame.compact);

  draw_panel(kTitleBarPanelId, rects.top,
             PanelFrame{opaque(p.surface), {0.0f, 0.0f}, PanelEdge::Bottom, separator}, [&] {
               draw_title_bar(ui, frame.snapshot.latest, frame.config.system.close_to_tray,
                              frame.actions);
             });
  draw_panel(kStatusStripPanelId, rects.bottom,
             PanelFrame{opaque(p.surface), {0.0f, 0.0f}, PanelEdge::Top, separator}, [&] {
               draw_status_strip(ui, frame.config.algo.poll_interval_ms, frame.snapshot.latest);
             });
  draw_panel(
      kNavRailPanelId, rects.left,
      PanelFrame{opaque(p.surface), {kNavRailMarginX, kNavRailMarginY}, std::nullopt, Stroke{}},
      [&] { draw_nav_rail(ui, frame.compact, frame.page, frame.snapshot, frame.actions); });
  draw_panel(
      kCentralPanelId, rects.central,
      PanelFrame{opaque(p.bg), {kCentralMarginX, kCentralMarginY}, std::nullopt, Stroke{}}, [&] {
        draw_central_panel(ui, frame.page, frame.config, frame.actions, frame.autostart_status,
                           frame.notice, frame.view_state, frame.snapshot, frame.tray_available);
      });
}

void draw_window_outline(const UiContext& ui) {
  ui.foreground_painter().rect_stroke(display_rect(), CornerRadii{}, ui.look().outline(),
                                      StrokePlacement::Inside);
}

}  // namespace corvane

/*
 * Splits the display into four panel rectangles and draws each as a fixed, borderless Dear ImGui
 * window with its own fill, padding and optional edge line. Style pushes last only for the Begin
 * call, so they do not reach the body's child windows.
 */
#include "ui/chrome/panels.h"

#include <imgui.h>

#include <algorithm>

#include "ui/chrome/nav_rail.h"
#include "ui/widgets/interaction.h"

namespace corvane {

// At 1200x800, not compact: top 0–38, bottom 774–800, the rail spans x 0–212 and the central panel
// x 212–1200, both for y 38–774. When the height is too small, bottom_top stays at top, leaving
// the rail and central panel zero height.
PanelRects layout_panels(Vec2 display, bool compact) {
  const float w = std::max(display.x, 0.0f);
  const float h = std::max(display.y, 0.0f);
  const float top = std::min(kTopPanelHeight, h);
  const float bottom_top = std::max(h - kBottomPanelHeight, top);
  const float rail = std::min(compact ? kNavRailCompactWidth : kNavRailWidth, w);
  PanelRects r;
  r.top = {{0, 0}, {w, top}};
  r.bottom = {{0, bottom_top}, {w, h}};
  r.left = {{0, top}, {rail, bottom_top}};
  r.central = {{rail, top}, {w, bottom_top}};
  return r;
}

void draw_panel(const char* id, const Rect& rect, const PanelFrame& frame,
                const std::function<void()>& body) {
  constexpr ImGuiWindowFlags kFlags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                      ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoSavedSettings |
                                      ImGuiWindowFlags_NoBringToFrontOnFocus |
                                      ImGuiWindowFlags_NoScrollWithMouse;
  prepare_keyboard_tabbing();
  ImGui::SetNextWindowPos({rect.min.x, rect.min.y});
  // Sizes are at least 1, matching the 1x1 minimum pushed below, so an empty rect still gives a
  // valid window.
  ImGui::SetNextWindowSize({std::max(rect.width(), 1.0f), std::max(rect.height(), 1.0f)});
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {frame.margin.x, frame.margin.y});
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowMinSize, {1.0f, 1.0f});
  ImGui::PushStyleColor(ImGuiCol_WindowBg,
                        IM_COL32(frame.fill.r, frame.fill.g, frame.fill.b, frame.fill.a));
  if (ImGui::Begin(id, nullptr, kFlags)) {
    ImGui::PopStyleColor();
    // Popped on both branches so the style stacks stay balanced whether or not the window is
    // visible.
    ImGui::PopStyleVar(4);
    body();
    if (frame.separator) {
      ImDrawList* list = ImGui::GetWindowDrawList();
      // The clip is set to the panel's outer rect, not its padded inner area, so the line can
      // reach the edge pixels.
      list->PushClipRect({rect.min.x, rect.min.y}, {rect.max.x, rect.max.y}, false);
      const Stroke& s = frame.separator_stroke;
      const ImU32 col = IM_COL32(s.color.r, s.color.g, s.color.b, s.color.a);
      // The stroke is centred half its width in from the edge, so all of it falls inside the rect.
      const float half = s.width * 0.5f;
      ImVec2 a;
      ImVec2 b;
      switch (*frame.separator) {
        case PanelEdge::Top:
          a = {rect.min.x, rect.min.y + half}, b = {rect.max.x, rect.min.y + half};
          break;
        case PanelEdge::Bottom:
          a = {rect.min.x, rect.max.y - half}, b = {rect.max.x, rect.max.y - half};
          break;
        case PanelEdge::Right:
          a = {rect.max.x - half, rect.min.y}, b = {rect.max.x - half, rect.max.y};
          break;
      }
      list->PathLineTo(a);
      list->PathLineTo(b);
      list->PathStroke(col, 0, s.width);
      list->PopClipRect();
    }
  } else {
    ImGui::PopStyleColor();
    ImGui::PopStyleVar(4);
  }
  // Called whatever Begin returned, as Dear ImGui requires.
  ImGui::End();
}

}  // namespace corvane

/*
 * Hit-tests the pointer against 5-point bands inside the window's edges. Each frame, a hit becomes
 * a sizing cursor, and a click becomes a begin_resize command. The pure edge_resize_hit holds the
 * geometry, so handle_edge_resize only reads input and acts.
 */
#include "app/edge_resize.h"

#include <imgui.h>

namespace corvane {
namespace {

ImGuiMouseCursor imgui_cursor(ResizeCursor cursor) {
  switch (cursor) {
    case ResizeCursor::NorthWestSouthEast: return ImGuiMouseCursor_ResizeNWSE;
    case ResizeCursor::NorthEastSouthWest: return ImGuiMouseCursor_ResizeNESW;
    case ResizeCursor::Horizontal: return ImGuiMouseCursor_ResizeEW;
    case ResizeCursor::Vertical: return ImGuiMouseCursor_ResizeNS;
  }
  // Reached only for a value outside the four enumerators, which falls back to the plain arrow.
  return ImGuiMouseCursor_Arrow;
}

}  // namespace

std::optional<EdgeHit> edge_resize_hit(const Rect& window, Vec2 pointer) {
  if (!window.contains(pointer)) return std::nullopt;
  // Band edges are inclusive: with the window spanning x 0 to 800, x 5 is still left and x 795 is
  // right.
  const bool left = pointer.x <= window.min.x + kResizeBandWidth;
  const bool right = pointer.x >= window.max.x - kResizeBandWidth;
  const bool top = pointer.y <= window.min.y + kResizeBandWidth;
  const bool bottom = pointer.y >= window.max.y - kResizeBandWidth;
  // A window narrower than two bands is in both side bands at once; the left one wins,
  // as does the top one over the bottom one.
  if (left) {
    if (top) return EdgeHit{ResizeDirection::NorthWest, ResizeCursor::NorthWestSouthEast};
    if (bottom) return EdgeHit{ResizeDirection::SouthWest, ResizeCursor::NorthEastSouthWest};
    return EdgeHit{ResizeDirection::West, ResizeCursor::Horizontal};
  }
  if (right) {
    if (top) return EdgeHit{ResizeDirection::NorthEast, ResizeCursor::NorthEastSouthWest};
    if (bottom) return EdgeHit{ResizeDirection::SouthEast, ResizeCursor::NorthWestSouthEast};
    return EdgeHit{ResizeDirection::East, ResizeCursor::Horizontal};
  }
  if (top) return EdgeHit{ResizeDirection::North, ResizeCursor::Vertical};
  if (bottom) return EdgeHit{ResizeDirection::South, ResizeCursor::Vertical};
  return std::nullopt;
}

void handle_edge_resize(WindowContext& window) {
  if (window.viewport().maximized) return;
  const ImGuiIO& io = ImGui::GetIO();
  if (!ImGui::IsMousePosValid(&io.MousePos)) return;
  // The window rect is the display area starting at 0,0, in the same coordinates as MousePos.
  const Rect whole{{0.0f, 0.0f}, {io.DisplaySize.x, io.DisplaySize.y}};
  const std::optional<EdgeHit> hit = edge_resize_hit(whole, {io.MousePos.x, io.MousePos.y});
  if (!hit) return;
  ImGui::SetMouseCursor(imgui_cursor(hit->cursor));
  // The cursor is set on every hovered frame. Only a press that began this frame starts sizing, so
  // holding the button over a band does nothing more.
  if (ImGui::IsMouseClicked(ImGuiMouseButton_Left)) window.commands().begin_resize(hit->direction);
}

}  // namespace corvane

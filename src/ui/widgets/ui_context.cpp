/*
 * Makes painters bound to Dear ImGui draw lists, each clipped differently and faded by the style
 * alpha. Accessibility nodes go to the frame's tree, tagged with their host window, disabled state
 * and offscreen state. PublishedScope pairs a publish with push_parent and pop_parent. Value, text
 * and bridge requests go through the window's access hub and yield none without a window.
 */
#include "ui/widgets/ui_context.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <utility>

namespace corvane {
namespace {

Rect rect_of(const ImRect& r) { return {{r.Min.x, r.Min.y}, {r.Max.x, r.Max.y}}; }

// Dear ImGui lowers the style's alpha inside a disabled scope; the painters follow it.
Painter faded(Painter painter) {
  const float alpha = ImGui::GetStyle().Alpha;
  // At full alpha the painter is returned unchanged.
  return alpha < 1.0f ? painter.faded(alpha) : painter;
}

}  // namespace

Painter UiContext::painter() const {
  // The clip rect is whatever the current window's draw list has pushed at this moment.
  ImDrawList* list = ImGui::GetWindowDrawList();
  const ImVec2 min = list->GetClipRectMin();
  const ImVec2 max = list->GetClipRectMax();
  return faded(Painter(list, fonts(), recorder, {{min.x, min.y}, {max.x, max.y}}));
}

Painter UiContext::panel_painter() const {
  ImGuiWindow* panel = ImGui::GetCurrentWindow();
  return faded(Painter(panel->DrawList, fonts(), recorder, rect_of(panel->Rect())));
}

Painter UiContext::foreground_painter() const {
  const ImVec2 size = ImGui::GetIO().DisplaySize;
  return faded(
      Painter(ImGui::GetForegroundDrawList(), fonts(), recorder, {{0, 0}, {size.x, size.y}}));
}

void UiContext::publish(AccessNode node) const {
  // Without a tree, or with the tree disabled, the node is dropped. Without a current window it is
  // added without host, disabled or offscreen marks.
  if (!access || !access->enabled()) return;
  if (const ImGuiContext* g = ImGui::GetCurrentContext(); g && g->CurrentWindow) {
    node.host_window = g->CurrentWindow->ID;
    if ((g->CurrentItemFlags & ImGuiItemFlags_Disabled) != 0) node.enabled = false;
    if (scrolled_away(node.bounds)) node.offscreen = true;
  }
  access->add(std::move(node));
}

bool UiContext::scrolled_away(const Rect& bounds) const {
  const ImGuiContext* g = ImGui::GetCurrentContext();
  if (!g || !g->CurrentWindow || !bounds.has_area()) return false;
  const Rect shown = rect_of(g->CurrentWindow->InnerClipRect);
  // A zero-height clip rect counts as no visible area, so nothing is marked offscreen; bounds
  // without area never are.
  return shown.max.y > shown.min.y && !bounds.overlaps(shown);
}

PublishedScope::PublishedScope(const UiContext& ui, AccessNode node) {
  // tree_ stays null unless a node was pushed, so the destructor pops only what this scope pushed.
  // The id is read before the node is moved.
  if (!ui.access || !ui.access->enabled()) return;
  const AccessId id = node.id;
  ui.publish(std::move(node));
  tree_ = ui.access;
  tree_->push_parent(id);
}

PublishedScope::~PublishedScope() {
  if (tree_) tree_->pop_parent();
}

std::optional<double> UiContext::take_requested_value(AccessId id) const {
  return window ? window->access_hub().take_value_request(id) : std::nullopt;
}

std::optional<std::string> UiContext::take_requested_text(AccessId id) const {
  return window ? window->access_hub().take_text_request(id) : std::nullopt;
}

std::optional<std::string_view> UiContext::accessibility_bridge() const {
  return window ? window->access_hub().bridge_name() : std::nullopt;
}

}  // namespace corvane

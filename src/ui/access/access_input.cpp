#include "ui/access/access_input.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <utility>

namespace corvane {
namespace {

ImGuiWindow* host_window_of(const AccessNode& node) {
  return node.host_window != 0 ? ImGui::FindWindowByID(node.host_window) : nullptr;
}

// Moves the keyboard focus to the node's element and shows its focus ring, as a Tab
// landing on it does; false when its window is unknown.
bool focus_node(const AccessNode& node) {
  ImGuiContext& g = *GImGui;
  ImGuiWindow* window = host_window_of(node);
  if (!window) return false;
  const auto id = static_cast<ImGuiID>(node.id);
  if (g.ActiveId != 0 && g.ActiveId != id) ImGui::ClearActiveID();
  ImGui::FocusWindow(window);
  ImGui::SetFocusID(id, window);
  g.NavDisableHighlight = false;
  g.NavDisableMouseHover = true;
  const ImRect rect(node.bounds.min.x, node.bounds.min.y, node.bounds.max.x, node.bounds.max.y);
  ImGui::ScrollToRectEx(window, rect,
                        ImGuiScrollFlags_KeepVisibleEdgeX | ImGuiScrollFlags_KeepVisibleEdgeY);
  return true;
}

}  // namespace

std::optional<AccessId> next_in_focus_order(const std::vector<AccessId>& order,
                                            std::optional<AccessId> current, bool backwards) {
  if (order.empty()) return std::nullopt;
  const auto it = current ? std::find(order.begin(), order.end(), *current) : order.end();
  if (it == order.end()) return backwards ? order.back() : order.front();
  const auto n = static_cast<std::ptrdiff_t>(order.size());
  const auto pos = std::distance(order.begin(), it);
  return order[static_cast<std::size_t>((pos + (backwards ? n - 1 : 1)) % n)];
}

void AccessInput::before_new_frame(AccessHub& hub, ImGuiIO& io) {
  const std::shared_ptr<const AccessSnapshot> tree = hub.latest();

  std::vector<AccessRequest> values;
  for (AccessRequest& request : hub.take_requests()) {
    const AccessNode* node = tree ? tree->find(request.id) : nullptr;
    if (!node || !node->enabled) continue;  // gone since the client saw it, or disabled
    switch (request.kind) {
      case AccessRequest::Kind::Invoke:
      case AccessRequest::Kind::Toggle:
      case AccessRequest::Kind::Select:
        ImGui::ActivateItem(static_cast<ImGuiID>(request.id));
        break;
      case AccessRequest::Kind::Focus: focus_node(*node); break;
      case AccessRequest::Kind::SetValue:
      case AccessRequest::Kind::SetText: values.push_back(std::move(request)); break;
    }
  }
  hub.set_frame_requests(std::move(values));

  (void)io;
}

}  // namespace corvane

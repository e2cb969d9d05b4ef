#include "ui/access/access_input.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <utility>

#include "ui/virtual_keys.h"

namespace corvane {
namespace {

ImGuiWindow* host_window_of(const AccessNode& node) {
  return node.host_window != 0 ? ImGui::FindWindowByID(node.host_window) : nullptr;
}

// Moves the keyboard focus to the node's element and shows its focus ring, as a Tab
// landing on it does; false when its window is unknown. Called before NewFrame: the
// frame that follows submits the element already focused. A text field is opened for
// typing, its text selected, as a text box reached by Tab is on Windows.
bool focus_node(const AccessNode& node) {
  ImGuiContext& g = *GImGui;
  ImGuiWindow* window = host_window_of(node);
  if (!window) return false;
  const auto id = static_cast<ImGuiID>(node.id);
  if (g.ActiveId != 0 && g.ActiveId != id) ImGui::ClearActiveID();
  ImGui::FocusWindow(window);
  ImGui::SetFocusID(id, window);
  // Results Dear ImGui found in the last frame (the first element of a window that just
  // appeared, an arrow key's move) are applied when the next frame starts: they would
  // take the focus back from this element.
  ImGui::NavMoveRequestCancel();
  g.NavInitRequest = false;
  g.NavInitResultId = 0;
  g.NavDisableHighlight = false;
  g.NavDisableMouseHover = true;
  const ImRect rect(node.bounds.min.x, node.bounds.min.y, node.bounds.max.x, node.bounds.max.y);
  ImGui::ScrollToRectEx(window, rect,
                        ImGuiScrollFlags_KeepVisibleEdgeX | ImGuiScrollFlags_KeepVisibleEdgeY);
  if (node.role == AccessRole::TextField && node.enabled && g.ActiveId != id) {
    g.NavNextActivateId = id;
    g.NavNextActivateFlags = ImGuiActivateFlags_PreferInput;
  }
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

bool AccessInput::take_tab_press(const AccessSnapshot* tree, ImGuiIO& io) {
  if (!io.KeysDown[vk::tab]) {
    tab_held_seconds_ = -1.0f;
    return false;
  }
  const float before = tab_held_seconds_;
  tab_held_seconds_ = before < 0.0f ? 0.0f : before + io.DeltaTime;
  const ImGuiContext& g = *GImGui;
  const bool ours = tree && !tree->empty() && !io.KeyCtrl && !io.KeyAlt &&
                    g.OpenPopupStack.Size == 0 && g.NavWindowingTarget == nullptr &&
                    !ImGui::IsActiveIdUsingKey(ImGuiKey_Tab);
  if (!ours) return false;
  // Dear ImGui would move the focus once more, a frame later and only inside one panel.
  io.KeysDown[vk::tab] = false;
  if (before < 0.0f) return true;
  return ImGui::CalcTypematicRepeatAmount(before, tab_held_seconds_, io.KeyRepeatDelay,
                                          io.KeyRepeatRate) > 0;
}

void AccessInput::before_new_frame(AccessHub& hub, ImGuiIO& io) {
  const std::shared_ptr<const AccessSnapshot> tree = hub.latest();

  if (take_tab_press(tree.get(), io)) {
    const AccessNode* current = tree->focused();
    const std::optional<AccessId> target = next_in_focus_order(
        tree->focus_order(), current ? std::optional(current->id) : std::nullopt, io.KeyShift);
    if (target) focus_node(*tree->find(*target));
  }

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
}

}  // namespace corvane

/*
 * Reads Ctrl-held keys from ImGui's input and writes the chosen page and any reset action into the
 * caller's frame state.
 */
#include "app/shortcuts.h"

#include <imgui.h>

#include "ui/virtual_keys.h"

namespace corvane {

void handle_shortcuts(Page& page, std::vector<UiAction>& actions) {
  const ImGuiIO& io = ImGui::GetIO();
  if (!io.KeyCtrl) return;
  for (Page candidate : kAllPages) {
    // Each page's enum value is its offset from key 1.
    const auto key = static_cast<int>(vk::key_1 + static_cast<int>(candidate));
    if (ImGui::IsKeyPressed(key, true)) page = candidate;
  }
  if (io.KeyShift && ImGui::IsKeyPressed(vk::of_char('R'), true))
    actions.emplace_back(UiAction::SafeStockReset{});
}

}  // namespace corvane

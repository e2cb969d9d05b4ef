#include "ui/edited_text_field.h"

#include <imgui.h>
#include <imgui_internal.h>

namespace corvane {

// Returns the input state only while the active item is the field that state belongs to.
const ImGuiInputTextState* edited_text_field() {
  const ImGuiContext* g = ImGui::GetCurrentContext();
  if (!g || g->ActiveId == 0 || g->ActiveId != g->InputTextState.ID) return nullptr;
  return &g->InputTextState;
}

}  // namespace corvane

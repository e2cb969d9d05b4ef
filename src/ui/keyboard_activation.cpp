#include "ui/keyboard_activation.h"

#include <imgui.h>
#include <imgui_internal.h>

#include "ui/virtual_keys.h"

namespace corvane {
namespace {

// A text field is being edited (as the last frame left it).
bool editing_text(const ImGuiIO& io) {
  const ImGuiContext* g = ImGui::GetCurrentContext();
  const bool active_field = g && g->ActiveId != 0 && g->ActiveId == g->InputTextState.ID;
  return io.WantTextInput || active_field;
}

}  // namespace

void EnterActivation::before_new_frame(ImGuiIO& io) {
  const bool down = io.KeysDown[vk::enter] || io.KeysDown[vk::keypad_enter];
  if (down && !was_down_) for_text_field_ = editing_text(io);
  was_down_ = down;
  if (down && !for_text_field_) io.NavInputs[ImGuiNavInput_Activate] = 1.0f;
}

}  // namespace corvane

#include "ui/keyboard_activation.h"

#include <imgui.h>
#include <imgui_internal.h>

#include "ui/edited_text_field.h"
#include "ui/virtual_keys.h"

namespace corvane {
namespace {

// A text field is being edited (as the last frame left it).
bool editing_text(const ImGuiIO& io) { return io.WantTextInput || edited_text_field() != nullptr; }

}  // namespace

void EnterActivation::before_new_frame(ImGuiIO& io) {
  const bool down = io.KeysDown[vk::enter] || io.KeysDown[vk::keypad_enter];
  if (down && !was_down_) for_text_field_ = editing_text(io);
  was_down_ = down;
  if (down && !for_text_field_) io.NavInputs[ImGuiNavInput_Activate] = 1.0f;
}

}  // namespace corvane

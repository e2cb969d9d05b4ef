/*
 * Fills Dear ImGui's key map so that each navigation and editing key, and the letters of the usual
 * shortcuts, reads its state from its Windows virtual-key slot in io.KeysDown.
 */
#include "ui/virtual_keys.h"

#include <imgui.h>

namespace corvane::vk {

void install_key_map(ImGuiIO& io) {
  io.KeyMap[ImGuiKey_Tab] = tab;
  io.KeyMap[ImGuiKey_LeftArrow] = left;
  io.KeyMap[ImGuiKey_RightArrow] = right;
  io.KeyMap[ImGuiKey_UpArrow] = up;
  io.KeyMap[ImGuiKey_DownArrow] = down;
  io.KeyMap[ImGuiKey_PageUp] = prior;
  io.KeyMap[ImGuiKey_PageDown] = next;
  io.KeyMap[ImGuiKey_Home] = home;
  io.KeyMap[ImGuiKey_End] = end;
  io.KeyMap[ImGuiKey_Insert] = insert;
  io.KeyMap[ImGuiKey_Delete] = del;
  io.KeyMap[ImGuiKey_Backspace] = back;
  io.KeyMap[ImGuiKey_Space] = space;
  io.KeyMap[ImGuiKey_Enter] = enter;
  io.KeyMap[ImGuiKey_Escape] = escape;
  io.KeyMap[ImGuiKey_KeyPadEnter] = keypad_enter;
  // Letters have no named constant; of_char gives their code, the capital's ASCII value, e.g. 'A'
  // gives 0x41.
  io.KeyMap[ImGuiKey_A] = of_char('A');
  io.KeyMap[ImGuiKey_C] = of_char('C');
  io.KeyMap[ImGuiKey_V] = of_char('V');
  io.KeyMap[ImGuiKey_X] = of_char('X');
  io.KeyMap[ImGuiKey_Y] = of_char('Y');
  io.KeyMap[ImGuiKey_Z] = of_char('Z');
}

}  // namespace corvane::vk

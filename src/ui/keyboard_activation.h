#pragma once
// Enter activates the focused button, checkbox or rail item as Space does, as everywhere on
// Windows. Dear ImGui 1.86 maps only Space to its activate input (Enter is its "input"
// input, which only text fields and sliders' typed entry answer), and the custom widgets
// test activation through the same input (ButtonBehavior).
//
//   EnterActivation enter;
//   ... input written into io ...
//   enter.before_new_frame(io);   // then ImGui::NewFrame()
//
// While Enter or keypad Enter is held, the activate input is held too, unless the press
// began while a text field was being edited: the field keeps Enter for itself (it commits
// the text), and the focused field is not opened again by the same press.

struct ImGuiIO;

namespace corvane {

class EnterActivation {
 public:
  void before_new_frame(ImGuiIO& io);

 private:
  bool was_down_ = false;
  bool for_text_field_ = false;
};

}  // namespace corvane

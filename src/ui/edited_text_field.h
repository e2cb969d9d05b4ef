#pragma once
// The text field being edited, as the last frame left it.

struct ImGuiInputTextState;

namespace corvane {

// Its state (text, cursor), or null when no text field is being edited.
const ImGuiInputTextState* edited_text_field();

}  // namespace corvane

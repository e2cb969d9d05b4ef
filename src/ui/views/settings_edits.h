#pragma once
// The Settings view's edits that need no drawing: a text field whose text is committed
// only when the user leaves it.

#include <optional>
#include <string>

namespace corvane {

// What the text field reported this frame.
struct FieldFrame {
  bool active = false;       // being edited
  bool deactivated = false;  // left this frame (Enter, Tab, a click elsewhere)
};

// Keeps the text in `draft` while the field is being edited and returns it once when the
// field is left (the draft then goes); nothing otherwise. The field shows the draft while
// there is one, else the stored value.
std::optional<std::string> settle_field_draft(std::optional<std::string>& draft, std::string text,
                                              FieldFrame frame);

}  // namespace corvane

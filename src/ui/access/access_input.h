#pragma once
// What reaches the frame from the keyboard and from assistive clients before Dear ImGui
// starts it, on the window's thread:
//
// - Tab and Shift+Tab move the keyboard focus through every focusable element of the
//   window in one fixed order (title bar, navigation rail, central panel, status strip;
//   the last published tree gives it), wrapping at both ends, instead of staying inside
//   one panel. The target is chosen from the tree published at the end of the last frame
//   and focused before the new frame submits any element, so the frame drawn for the key
//   press already shows the element focused, its ring drawn and scrolled into view
//   (Dear ImGui's own Tab resolves a frame later; it never sees these presses). A text
//   field reached this way is opened for typing with its text selected.
// - Client requests: invoke, toggle and select activate the element as Space does on a
//   focused element (Dear ImGui's activation, so the element's own click path runs);
//   focus moves the keyboard focus as Tab does, in the same way and the same frame; a
//   value or text is handed to the element for this frame, which applies it where a key
//   press would change its value.
//
// Tab is left to Dear ImGui without a published tree (headless tests that publish none),
// with Ctrl or Alt held (Ctrl+Tab switches panels), while a popup is open (a colour
// picker keeps Tab inside), and while the element being edited takes Tab itself.

#include <optional>
#include <vector>

#include "ui/access/access_hub.h"

struct ImGuiIO;

namespace corvane {

// The element after (or before) `current` in `order`, wrapping; the first (or last) one
// when `current` is not in it. None for an empty order.
std::optional<AccessId> next_in_focus_order(const std::vector<AccessId>& order,
                                            std::optional<AccessId> current, bool backwards);

class AccessInput {
 public:
  // After the frame's input was written to `io`, before NewFrame.
  void before_new_frame(AccessHub& hub, ImGuiIO& io);

 private:
  // Whether Tab moves the focus in this frame: on the press, then at the keyboard's
  // repeat rate while held. Hides the key from Dear ImGui while the window handles it.
  bool take_tab_press(const AccessSnapshot* tree, ImGuiIO& io);

  float tab_held_seconds_ = -1.0f;  // negative while Tab is up
};

}  // namespace corvane

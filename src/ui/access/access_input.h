#pragma once
// What reaches the frame from the keyboard and from assistive clients before Dear ImGui
// starts it, on the window's thread:
//
// - Tab and Shift+Tab move the keyboard focus through every focusable element of the
//   window in one fixed order (title bar, navigation rail, central panel, status strip;
//   the last published tree gives it), wrapping at both ends, instead of staying inside
//   one panel. The element lands with its focus ring shown and scrolled into view.
// - Client requests: invoke, toggle and select activate the element as Space does on a
//   focused element (Dear ImGui's activation, so the element's own click path runs);
//   focus moves the keyboard focus as Tab does; a value or text is handed to the element
//   for this frame, which applies it where a key press would change its value.
//
// Without a published tree (headless tests that publish none) Tab is left to Dear ImGui.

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
  bool tab_was_down_ = false;
};

}  // namespace corvane

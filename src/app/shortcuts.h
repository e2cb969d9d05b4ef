#pragma once
// The window's keyboard shortcuts, read from this frame's input before the panels draw:
// Ctrl+1 to Ctrl+5 choose the page, Ctrl+Shift+R queues the emergency safe-stock reset.

#include <vector>

#include "ui/actions/ui_action.h"
#include "ui/page.h"

namespace corvane {

// A key counts when it went down this frame, key repeats included; with several digits
// in one frame the highest page wins.
void handle_shortcuts(Page& page, std::vector<UiAction>& actions);

}  // namespace corvane

#pragma once
// One row of the Appearance view's preset list: a selectable button with the preset's
// name and its description beside it. A click loads the preset into the working
// configuration and queues the change.

#include <string_view>
#include <vector>

#include "config/app_config.h"
#include "ui/actions/ui_action.h"
#include "ui/widgets/ui_context.h"

namespace corvane {

// Draws the row of the preset named `name` (one of the five); true when it was clicked.
// The row is drawn with the frame's look (the palette as the frame began).
bool preset_buttons(const UiContext& ui, std::string_view name, bool selected, AppConfig& working,
                    std::vector<UiAction>& actions);

}  // namespace corvane

#pragma once
// The single way a view hands an edited configuration to the application object.

#include <vector>

#include "config/app_config.h"
#include "ui/actions/ui_action.h"

namespace corvane {

// Clamps the frame's working configuration in place (so the view draws the clamped value
// in the same frame), then queues a configuration change holding a copy of it. Several
// edits in one frame queue several actions, each with the configuration as it stood after
// its own edit.
void apply_config_edit(AppConfig& working, std::vector<UiAction>& actions);

}  // namespace corvane

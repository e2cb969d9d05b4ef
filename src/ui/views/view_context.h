#pragma once
// What the views draw from in a frame: the working configuration and action list they
// edit and append to, the state they keep across frames, and the frame's read-only
// snapshot of the daemon's status.

#include <vector>

#include "config/app_config.h"
#include "config/autostart_status.h"
#include "daemon/shared_state.h"
#include "ui/actions/ui_action.h"
#include "ui/views/view_state.h"
#include "ui/widgets/ui_context.h"

namespace corvane {

struct ViewContext {
  const UiContext& ui;
  AppConfig& config;
  std::vector<UiAction>& actions;
  const AutostartStatus& autostart;
  ViewState& view_state;
  const SharedState& snapshot;
  // The tray icon exists: without it closing the window quits, so close-to-tray is moot.
  bool tray_available = true;
};

}  // namespace corvane

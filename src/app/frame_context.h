#pragma once
// What one visible frame hands the panels. Nothing in it outlives the frame: the views
// edit the working copy of the configuration and append actions; the application object
// adopts the copy and carries the actions out after drawing.

#include <optional>
#include <string_view>
#include <vector>

#include "config/app_config.h"
#include "config/autostart_status.h"
#include "daemon/shared_state.h"
#include "ui/actions/ui_action.h"
#include "ui/page.h"
#include "ui/views/view_state.h"

namespace corvane {

struct FrameContext {
  // A deep copy of the application's configuration; the application's own copy is
  // untouched until the frame adopts this one.
  AppConfig config;
  // This frame's copy of the daemon's status (read only).
  const SharedState& snapshot;
  // Empty when the frame starts; panels and shortcuts append.
  std::vector<UiAction> actions;
  // The shortcuts and the navigation rail change it; written back after the panels.
  Page page = Page::Home;
  // The notice while it is younger than 6 s.
  std::optional<std::string_view> notice;
  AutostartStatus autostart_status;
  ViewState& view_state;
  // The window's content is narrower than 980: the rail shows icons only.
  bool compact = false;
  // The tray icon exists (it may fail to appear, for example on a bare X display).
  bool tray_available = true;
};

}  // namespace corvane

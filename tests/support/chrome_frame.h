#pragma once
// One frame of the whole window drawn by the application's own panels (app/window_panels.h:
// title bar, status strip, navigation rail, central panel, window outline), over demo
// telemetry: shared by the native software capture and the window tests under Wine.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "config/app_config.h"
#include "config/autostart_status.h"
#include "daemon/shared_state.h"
#include "ui/actions/ui_action.h"
#include "ui/page.h"
#include "ui/theme/theme_apply.h"
#include "ui/views/view_state.h"
#include "ui/access/accessibility_tree.h"
#include "ui/paint/painter.h"
#include "ui/widgets/ui_context.h"
#include "ui/host/window_context.h"

namespace corvane::test {

// 120 samples of a slow temperature swing, a CPU in WARM, mode SUSTAINED UV.
SharedState demo_snapshot();

struct ChromeFrame {
  // Draws the window's panels, then `extra`, then the outline, then publishes the
  // accessibility tree. The views' edits stay in `config`, the frame's actions in
  // `actions`, the page the rail chose in `page`.
  void draw(WindowContext& window, PaintRecorder* recorder = nullptr);

  AppConfig config;
  SharedState snapshot = demo_snapshot();
  Page page = Page::Home;
  ViewState view_state;
  AutostartStatus autostart{AutostartStatus::Disabled{}};
  std::optional<std::string> notice;
  std::vector<UiAction> actions;
  ThemeCache theme;
  AccessTree access;
  // Drawn after the panels, in a window of its own (tests add elements with it).
  std::function<void(const UiContext&)> extra;
};

}  // namespace corvane::test

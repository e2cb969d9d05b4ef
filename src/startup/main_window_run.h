#pragma once
// Running the main window: the window-creation callback hands the daemon and the
// configuration to the application object, and the session's end stops the daemon while
// the window still runs.

#include "app/create_app.h"
#include "app/window_launch.h"
#include "config/app_config.h"
#include "core/result.h"
#include "daemon/daemon_handle.h"

namespace corvane {

// Opens the main window and runs it until it closes; `system` is what the window's
// creation reaches the system through.
Status run_main_window(WindowLaunch launch, DaemonHandle daemon, AppConfig config,
                       const AppCreationSystem& system);

}  // namespace corvane

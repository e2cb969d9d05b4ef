#pragma once

#include "startup/startup_platform.h"

namespace corvane {

// Opens the main window and runs it until it closes. The window-creation callback builds
// the tray icon, reads the system's accessibility settings and the autostart state, and
// hands the daemon and the configuration to the application object.
Status run_main_window(WindowLaunch launch, DaemonHandle daemon, AppConfig config, bool portable);

}  // namespace corvane

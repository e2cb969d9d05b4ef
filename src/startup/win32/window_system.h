#pragma once
// What the main window reaches the system through on Windows: the tray icon, the
// accessibility settings, the elevated relaunch and the native show and hide, beside the
// settings start-up uses too.

#include "app/create_app.h"
#include "app/settings_services.h"

namespace corvane {

AppCreationSystem win32_window_system(SettingsServices settings, bool portable);

}  // namespace corvane

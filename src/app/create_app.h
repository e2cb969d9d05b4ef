#pragma once
// The window-creation callback's work, run once on the UI thread when the native window
// exists: fill the repaint handle, log the creation, take the daemon and the configuration
// out of start-up's hands, build the tray icon (or report why there is none), read the
// system's accessibility settings and the autostart state, build the application object,
// install its theme and show or hide the window. The system is reached only through
// AppCreationSystem, so the whole sequence runs headless in tests.

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "app/app.h"
#include "app/app_init.h"
#include "app/window_launch.h"
#include "core/channel.h"
#include "core/repaint_handle.h"
#include "core/result.h"
#include "daemon/daemon_handle.h"
#include "tray/tray_command.h"
#include "ui/host/window_context.h"

namespace corvane {

// What start-up hands the callback. The daemon and the configuration are taken once.
struct AppHandOver {
  std::optional<DaemonHandle> daemon;
  std::optional<AppConfig> config;
  WindowLaunch launch;
  // Filled once the daemon's handle moved into the application object: what the
  // session-end hook uses to stop the daemon.
  std::optional<Sender<DaemonCommand>> commands;
};

struct AppCreationSystem {
  // Appends a line to corvane.log.
  std::function<void(std::string_view)> log_line;
  // Builds the tray icon, whose callbacks send on `commands` and reach the window through
  // `window`; the error text when it cannot be built.
  std::function<Result<std::unique_ptr<TrayPresenter>>(Sender<TrayCommand> commands,
                                                       RepaintHandle window)>
      create_tray;
  // The system asks for reduced motion; high contrast is on. Unreadable: off.
  std::function<bool()> reduced_motion;
  std::function<bool()> high_contrast;
  // The services the application object's actions use, for this window; the autostart
  // state the window opens with is read through them.
  std::function<AppServices(WindowContext&)> services;
};

// The notice a read-only instance opens with.
inline constexpr std::string_view kReadOnlySettingsNotice =
    "Read-only instance: settings changed here are not saved.";

// Panics "daemon already taken" / "cfg already taken" when called a second time.
std::unique_ptr<App> create_app(WindowContext& window, AppHandOver& hand_over,
                                const AppCreationSystem& system);

}  // namespace corvane

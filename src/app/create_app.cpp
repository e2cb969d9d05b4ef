#include "app/create_app.h"

#include <string>
#include <utility>

#include "app/daemon_handle_link.h"
#include "core/panic.h"
#include "core/text_format.h"
#include "daemon/shared_state.h"

namespace corvane {

std::unique_ptr<App> create_app(WindowContext& window, AppHandOver& hand_over,
                                const AppCreationSystem& system) {
  const std::optional<std::uintptr_t> handle = window.native_handle();
  hand_over.launch.repaint.fill(window.repaint_handle());
  system.log_line(format("create_app: window handle {}",
                         handle ? format("Some({})", *handle) : std::string("None")));

  if (!hand_over.daemon) panic("daemon already taken");
  if (!hand_over.config) panic("cfg already taken");
  DaemonHandle daemon = std::move(*hand_over.daemon);
  hand_over.daemon.reset();
  AppConfig config = std::move(*hand_over.config);
  hand_over.config.reset();
  hand_over.commands = daemon.sender();

  // The tray: its callbacks only send a byte and wake the window.
  auto [tray_sender, tray_receiver] = make_channel<TrayCommand>();
  std::unique_ptr<TrayPresenter> tray;
  auto icon = system.create_tray(tray_sender, hand_over.launch.repaint);
  if (icon) {
    system.log_line("TrayIcon created: Ok");
    tray = std::move(icon).value();
  } else {
    system.log_line(format("TrayIcon created: Err({})", icon.error()));
    push_event(daemon.shared(), "TRAY",
               format("System tray initialization warning: {}", icon.error()), true);
  }
  // Only the tray's handlers send; without them the window's end never yields anything.
  tray_sender.reset();

  const bool reduced_motion = system.reduced_motion();
  if (system.high_contrast()) config.a11y.high_contrast = true;  // never switched off here

  AppInit init;
  init.hwnd = handle;
  init.daemon = std::make_unique<DaemonHandleLink>(std::move(daemon));
  init.tray_commands = std::move(tray_receiver);
  init.show_requests = std::move(hand_over.launch.show_requests);
  init.config = std::move(config);
  init.tray = std::move(tray);
  init.screenshot_dir = hand_over.launch.screenshot_dir;
  init.shutdown = hand_over.launch.shutdown;
  // Without a tray icon a hidden window could never be reached again: start minimised.
  const bool hide = hand_over.launch.start_hidden && init.tray != nullptr;
  const bool minimise = hand_over.launch.start_hidden && init.tray == nullptr;
  init.visible = !hide;
  init.os_reduced_motion = reduced_motion;
  init.services = system.services(window);
  // A failed query counts as disabled.
  if (init.services.query_autostart) {
    if (auto autostart = init.services.query_autostart()) init.autostart_status = *autostart;
  }
  // A read-only instance writes nothing: the instance holding the hardware lock owns the
  // settings file and the autostart entry, and a save from here would put this window's
  // stale copy over its changes. The window says so at once, and keeps saying it (the
  // daemon publishes why it is read-only).
  if (hand_over.launch.read_only) {
    init.services.save_config = nullptr;
    init.services.enable_autostart = nullptr;
    init.services.disable_autostart = nullptr;
  }
  auto app = std::make_unique<App>(std::move(init));
  if (hand_over.launch.initial_notice) app->set_notice(*hand_over.launch.initial_notice);
  app->apply_current_theme(window);
  if (hand_over.launch.read_only) app->set_notice(std::string(kReadOnlySettingsNotice));

  // The first state goes through the application object's own show and hide.
  if (hide) {
    app->hide_to_tray(window);
  } else if (minimise) {
    window.commands().set_visible(true);
    window.commands().set_minimized(true);
  } else {
    app->show_window(window);
  }
  return app;
}

}  // namespace corvane

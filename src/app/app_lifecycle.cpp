// Leaving, hiding and showing the window.

#include "app/app.h"

namespace corvane {

void App::quit(WindowContext& window, bool close_window) {
  stop_everything();
  if (close_window) window.commands().close();
}

void App::stop_everything() {
  shutdown_->exchange(true);
  save_config();
  // Sends the shutdown command and waits for the daemon thread: it restores stock values
  // (when configured) and marks the watchdog state clean before it ends.
  if (daemon_) daemon_->request_shutdown();
  tray_.reset();  // the icon disappears
}

void App::on_exit(WindowContext& window) {
  (void)window;
  stop_everything();
}

void App::hide_to_tray(WindowContext& window) {
  if (!tray_) {
    // Nothing could bring a hidden window back without the tray icon: minimise instead.
    window.commands().set_minimized(true);
    return;
  }
  visible_ = false;
  window.commands().set_visible(false);
  if (services_.hide_native_window) services_.hide_native_window();
}

void App::show_window(WindowContext& window) {
  visible_ = true;
  if (services_.show_native_window) services_.show_native_window();
  window.commands().set_visible(true);
  window.commands().set_minimized(false);
  window.commands().focus();
  window.request_repaint();
}

}  // namespace corvane

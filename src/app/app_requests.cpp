// The requests a frame handles before anything else: the system's close request, the
// requests of other processes (show, reset to stock, quit), and the tray's commands; and
// the tray's text.

#include "app/app.h"
#include "app/tray_text.h"

namespace corvane {

void App::handle_close_request(WindowContext& window) {
  if (!window.viewport().close_requested || shutdown_->load()) return;
  // Without a tray icon a hidden window could never be brought back: closing quits.
  if (config_.system.close_to_tray && tray_) {
    window.commands().cancel_close();
    hide_to_tray(window);
    return;
  }
  // The close goes ahead by itself; no close command is needed.
  quit(window, /*close_window=*/false);
}

void App::drain_show_requests(WindowContext& window) {
  for (auto received = show_requests_.try_recv(); received.value;
       received = show_requests_.try_recv()) {
    ShowRequest& request = *received.value;
    switch (request.kind) {
      case ShowRequest::Kind::Show: show_window(window); break;
      case ShowRequest::Kind::StockReset:
        // What RESET TO STOCK does; the asking process hears from the daemon once the
        // values are back.
        reset_to_stock({std::move(request.reply)},
                       "Restored Safe Stock (0 mV / 100% clocks) & switched to Simulation.");
        break;
      case ShowRequest::Kind::Quit: quit(window, /*close_window=*/true); break;
    }
  }
}

void App::drain_tray_commands(WindowContext& window) {
  for (auto received = tray_commands_.try_recv(); received.value;
       received = tray_commands_.try_recv()) {
    handle_tray_command(window, *received.value);
  }
}

void App::handle_tray_command(WindowContext& window, TrayCommand command) {
  switch (command) {
    case TrayCommand::SetAutoAdaptive:
    case TrayCommand::SetConservative:
    case TrayCommand::SetMaxCooling:
    case TrayCommand::SetManualOverride: {
      const auto policy = static_cast<ThermalPolicy>(static_cast<std::uint8_t>(command));
      config_.tuning.policy = policy;
      save_config();
      send(DaemonCommand{DaemonCommand::SetPolicy{policy}});
      return;
    }
    case TrayCommand::ShowWindow: show_window(window); return;
    case TrayCommand::SafeStockReset:
      // The policy stays; the daemon itself falls back to Conservative, so the two copies
      // differ until the next configuration change.
      reset_to_stock({}, "Emergency Safe Stock restored (0 mV / Simulation mode).");
      return;
    case TrayCommand::Quit: quit(window, /*close_window=*/true); return;
  }
  // Any other byte is not a command.
}

void App::update_tray_text(const TelemetrySample& latest) {
  std::string text = tray_text(latest);
  if (text == tray_text_written_) return;
  tray_->set_tooltip(text);
  tray_->set_status_text(text);
  tray_text_written_ = std::move(text);
}

}  // namespace corvane

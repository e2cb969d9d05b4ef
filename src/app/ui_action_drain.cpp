// Carrying out the actions the views queued, after drawing and after the working
// configuration was adopted, one by one in queue order.

#include <type_traits>
#include <variant>

#include "app/app.h"
#include "app/telemetry_csv.h"
#include "core/text_format.h"
#include "app/relaunch.h"

namespace corvane {
namespace {

// The configuration fields a daemon command changes, so the window's copy (and
// config.json) agree with the daemon's.
void mirror_into(AppConfig& config, const DaemonCommand& command) {
  if (const auto* mode = command.get<DaemonCommand::SetControlMode>())
    config.tuning.control_mode = mode->mode;
  if (const auto* policy = command.get<DaemonCommand::SetPolicy>())
    config.tuning.policy = policy->policy;
  if (const auto* neural = command.get<DaemonCommand::SetNeuralEnabled>()) {
    config.algo.experimental_neural_enabled = neural->enabled;
  }
}

}  // namespace

void App::drain_actions(WindowContext& window, const std::vector<UiAction>& actions) {
  // After a quit in the same frame the rest is still handled: configurations are saved,
  // daemon commands go nowhere.
  for (const UiAction& action : actions) handle_action(window, action);
}

void App::handle_action(WindowContext& window, const UiAction& action) {
  std::visit(
      [&](const auto& a) {
        using A = std::decay_t<decltype(a)>;
        if constexpr (std::is_same_v<A, UiAction::ConfigChanged>) {
          config_ = a.config;
          config_.sanitize();
          save_config();
          send(DaemonCommand{DaemonCommand::UpdateConfig{config_}});
        } else if constexpr (std::is_same_v<A, UiAction::Daemon>) {
          mirror_into(config_, a.command);
          save_config();
          send(a.command);
        } else if constexpr (std::is_same_v<A, UiAction::SafeStockReset>) {
          reset_to_stock({}, "Restored Safe Stock (0 mV / 100% clocks) & switched to Simulation.");
        } else if constexpr (std::is_same_v<A, UiAction::Quit>) {
          quit(window, /*close_window=*/true);
        } else if constexpr (std::is_same_v<A, UiAction::HideToTray>) {
          if (a.by_close && !tray_) {
            // Nothing could bring a hidden window back, and a close is a close: quit, as
            // Alt+F4 does.
            quit(window, /*close_window=*/true);
          } else {
            hide_to_tray(window);
          }
        } else if constexpr (std::is_same_v<A, UiAction::RelaunchElevated>) {
          relaunch_elevated(window);
        } else if constexpr (std::is_same_v<A, UiAction::SetAutostart>) {
          set_autostart(a.enabled);
        } else if constexpr (std::is_same_v<A, UiAction::ExportTelemetryCsv>) {
          export_telemetry();
        } else if constexpr (std::is_same_v<A, UiAction::ResetAllDefaults>) {
          reset_all_defaults();
        }
      },
      action.payload);
}

void App::relaunch_elevated(WindowContext& window) {
  save_config();
  const std::string parameters =
      relaunch_parameters(services_.process_id, visible_, services_.portable);
  const Status started = services_.relaunch_elevated
                             ? services_.relaunch_elevated(parameters)
                             : Status(make_error("elevated relaunch is not available"));
  if (started) {
    // The elevated copy waits for this process to end before it takes over.
    quit(window, /*close_window=*/true);
    return;
  }
  set_notice(format("Admin relaunch canceled/failed: {}", started.error()));
}

void App::set_autostart(bool enabled) {
  const auto& change = enabled ? services_.enable_autostart : services_.disable_autostart;
  const Status changed = change ? change() : Status(make_error("autostart is not available"));
  if (!changed) {
    // The checkbox queued its configuration change first, which already saved the new
    // flag: put the previous one back so that the setting keeps describing the registry.
    if (config_.system.autostart_with_windows == enabled) {
      config_.system.autostart_with_windows = !enabled;
      save_config();
    }
    set_notice(format("Auto-start update failed: {}", changed.error()));
    return;
  }
  config_.system.autostart_with_windows = enabled;
  save_config();
  if (services_.query_autostart) {
    Result<AutostartStatus> status = services_.query_autostart();
    autostart_status_ = status ? std::move(*status) : AutostartStatus{AutostartStatus::Disabled{}};
  } else {
    autostart_status_ = AutostartStatus{AutostartStatus::Disabled{}};
  }
  set_notice(enabled ? "Windows auto-start enabled." : "Windows auto-start disabled.");
}

void App::export_telemetry() {
  // The daemon's live history, not the frame's snapshot (which may hold demo data).
  const SharedStatus status = daemon_ ? daemon_->shared() : SharedStatus{};
  const std::string folder = services_.export_folder ? services_.export_folder() : std::string(".");
  if (!status) {
    set_notice("CSV export failed: telemetry status is unavailable");
    return;
  }
  set_notice(export_telemetry_csv(status, file_system(), folder, clock()));
}

void App::reset_all_defaults() {
  const bool autostart = config_.system.autostart_with_windows;
  config_ = AppConfig::defaults();
  // The registry entry is not touched by a reset, so the setting keeps describing it;
  // the first-run registration must not come back either.
  config_.system.autostart_with_windows = autostart;
  config_.system.first_run_completed = true;
  save_config();
  send(DaemonCommand{DaemonCommand::UpdateConfig{config_}});
  set_notice("Restored default Corvane appearance and safe tuning settings.");
}

}  // namespace corvane

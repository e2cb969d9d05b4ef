// The daemon's command handler: each command is applied on the daemon thread between two
// cycles. Outcomes reach the window as events and status (an asked-for reset also replies).

#include <algorithm>

#include "config/limits.h"
#include "core/text_format.h"
#include "daemon/daemon_core.h"
#include "daemon/daemon_event_texts.h"

namespace corvane {
namespace {

template <class... Fs>
struct Overloaded : Fs... {
  using Fs::operator()...;
};
template <class... Fs>
Overloaded(Fs...) -> Overloaded<Fs...>;

}  // namespace

bool DaemonCore::handle(DaemonCommand command) {
  TuningConfig& tuning = config_.tuning;
  return std::visit(
      Overloaded{
          [&](DaemonCommand::SetControlMode& c) {
            if (io_.read_only && c.mode == ControlMode::LiveHardware) {
              push("CONTROL", live_refused_text(io_.read_only->reason), true);
              return false;
            }
            tuning.control_mode = c.mode;
            // Also when already in Simulation: asking for it is asking for stock values.
            if (c.mode == ControlMode::Simulation) (void)restore_stock_now();
            push("CONTROL", format("Control mode set to {}", display_name(c.mode)), false);
            return false;
          },
          [&](DaemonCommand::SetPolicy& c) {
            tuning.policy = c.policy;
            push("POLICY", format("Policy switched to {}", display_name(c.policy)), false);
            return false;
          },
          [&](DaemonCommand::SetManualTargets& c) {
            tuning.manual_cpu_uv_mv = c.cpu_uv_mv;
            tuning.manual_cpu_cap_pct = c.cpu_cap_pct;
            tuning.manual_gpu_uv_mv = c.gpu_uv_mv;
            tuning.manual_gpu_cap_pct = c.gpu_cap_pct;
            tuning.sanitize();
            return false;
          },
          [&](DaemonCommand::SetPollInterval& c) {
            config_.algo.poll_interval_ms = limits::clamp_poll_interval_ms(c.ms);
            return false;
          },
          [&](DaemonCommand::SetNeuralEnabled& c) {
            config_.algo.experimental_neural_enabled = c.enabled;
            state_.predictor.enabled = c.enabled;
            push("ML",
                 format("Experimental 8->12->3 neural predictor {}",
                        c.enabled ? "ENABLED" : "DISABLED"),
                 false);
            return false;
          },
          [&](DaemonCommand::ResetLearnedModel&) {
            state_.reset_learned_model();
            push("ML", "Contextual bandit & neural predictor weights reset.", false);
            return false;
          },
          [&](DaemonCommand::UnlockSafeMode&) {
            state_.unlock_safe_mode();
            push("WATCHDOG", "Safe-mode lock cleared by user.", false);
            return false;
          },
          [&](DaemonCommand::EmergencySafeStock& c) {
            tuning.policy = ThermalPolicy::Conservative;
            tuning.control_mode = ControlMode::Simulation;
            const std::optional<std::string> warning = restore_stock_now();
            save_watchdog(true);
            push("SAFE STOCK",
                 warning ? format("Safe Stock restore completed with warning: {}", *warning)
                         : std::string("Emergency Safe Stock restored (0 mV / 100% stock clocks, "
                                       "Simulation mode)."),
                 true);
            if (c.reply && *c.reply) (*c.reply)(!warning);
            return false;
          },
          [&](DaemonCommand::UpdateConfig& c) {
            const ControlMode old_mode = tuning.control_mode;
            config_ = std::move(c.config);
            config_.sanitize();
            if (io_.read_only) config_.tuning.control_mode = ControlMode::Simulation;
            // A value left in force by the old tool is reset with it; a failed reset may
            // leave the CPU off stock, so the user must hear of it.
            if (std::optional<std::string> warning = hardware_->set_ryzenadj(
                    config_.system.ryzenadj_enabled, config_.system.ryzenadj_path)) {
              push("HARDWARE", std::move(*warning), true);
            }
            if (old_mode == ControlMode::LiveHardware &&
                config_.tuning.control_mode == ControlMode::Simulation) {
              (void)restore_stock_now();
            }
            return false;
          },
          [&](DaemonCommand::Shutdown&) {
            // A snapshot read only now still brings its recovery and forced Simulation.
            take_in_unread_snapshot();
            std::optional<std::string> warning;
            // A read-only daemon wrote nothing, so it has nothing to put back.
            const bool restore = config_.system.restore_stock_on_exit ||
                                 tuning.control_mode == ControlMode::LiveHardware;
            if (restore && !io_.read_only) {
              warning = hardware_->restore_stock();
            } else if (!io_.read_only && hardware_->snapshot_unread()) {
              // The restore says so itself when it runs.
              std::string text =
                  "baseline_snapshot.json still could not be read at shutdown; it was left as it "
                  "is for the next start.";
              if (io_.log_line) io_.log_line(text);
              push("HARDWARE", std::move(text), true);
            }
            save_watchdog_at_exit();
            if (warning) {
              // A restore that reported a problem is not a verified stock baseline.
              std::string text =
                  format("Shutdown stock restore completed with warning: {}", *warning);
              if (io_.log_line) io_.log_line(text);
              push("DAEMON", std::move(text), true);
            } else {
              push("DAEMON", kCleanShutdownText, false);
            }
            return true;
          },
      },
      command.value);
}

}  // namespace corvane

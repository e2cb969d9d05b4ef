/*
 * Forwards each daemon hardware call unchanged to the wrapped hardware controller, and builds the
 * live instance from the configuration and an access mode.
 */
#include "daemon/live_daemon_hardware.h"

namespace corvane {

TelemetryReading LiveDaemonHardware::read_telemetry() { return controller_.read_telemetry(); }

std::optional<std::string> LiveDaemonHardware::apply(const HardwareWrite& write) {
  return controller_.apply(write);
}

std::optional<std::string> LiveDaemonHardware::restore_stock() {
  return controller_.restore_stock();
}

std::optional<std::string> LiveDaemonHardware::set_ryzenadj(bool enabled, const std::string& path) {
  return controller_.set_ryzenadj_settings(enabled, path);
}

std::unique_ptr<DaemonHardware> make_system_daemon_hardware(const AppConfig& config,
                                                            ControllerAccess access) {
  // The controller is built here and moved into the wrapper, which owns it from then on.
  return std::make_unique<LiveDaemonHardware>(
      HardwareController(config, system_hardware_services(), access));
}

}  // namespace corvane

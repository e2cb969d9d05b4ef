/*
 * Forwards every call of the daemon's narrow hardware interface to the one hardware controller it
 * owns, returning the controller's results unchanged. It also builds the instance for this machine
 * from the configuration.
 */
#include "daemon/controller_hardware.h"

namespace corvane {

TelemetrySample ControllerHardware::sample_telemetry(ControlMode mode, ThermalPolicy policy,
                                                     float target_cpu_temp_c,
                                                     float target_gpu_temp_c) {
  return controller_.sample_telemetry(mode, policy, target_cpu_temp_c, target_gpu_temp_c);
}

std::optional<std::string> ControllerHardware::apply(const HardwareWrite& write) {
  return controller_.apply(write);
}

std::optional<std::string> ControllerHardware::restore_stock() {
  return controller_.restore_stock();
}

std::optional<std::string> ControllerHardware::set_ryzenadj(const std::string& path, bool enabled) {
  // The controller takes the flag before the path, the reverse of this method's order.
  return controller_.set_ryzenadj_settings(enabled, path);
}

std::unique_ptr<DaemonHardware> make_system_daemon_hardware(const AppConfig& config,
                                                            ControllerAccess access) {
  // The controller is built with this machine's hardware services and moved into the wrapper, so
  // the returned object alone owns it.
  return std::make_unique<ControllerHardware>(
      HardwareController(config, system_hardware_services(), access));
}

}  // namespace corvane

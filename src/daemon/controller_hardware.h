#pragma once
// The daemon's hardware for the running program: the real hardware controller behind the
// daemon's narrow interface. Destroying it destroys the controller, which restores
// whatever is still applied.

#include <memory>

#include "config/app_config.h"
#include "daemon/daemon_hardware.h"
#include "hardware/hardware_controller.h"

namespace corvane {

class ControllerHardware final : public DaemonHardware {
 public:
  explicit ControllerHardware(HardwareController controller) : controller_(std::move(controller)) {}

  TelemetrySample sample_telemetry(ControlMode mode, ThermalPolicy policy, float target_cpu_temp_c,
                                   float target_gpu_temp_c) override;
  std::optional<std::string> apply(const HardwareWrite& write) override;
  std::optional<std::string> restore_stock() override;
  std::optional<std::string> set_ryzenadj(const std::string& path, bool enabled) override;
  const HardwareInfo& info() const override { return controller_.info(); }
  bool boot_recovery_forced_simulation() const override {
    return controller_.boot_recovery_forced_simulation();
  }

  HardwareController& controller() { return controller_; }

 private:
  HardwareController controller_;
};

// The daemon's hardware on this machine, built from the configuration.
std::unique_ptr<DaemonHardware> make_system_daemon_hardware(
    const AppConfig& config, ControllerAccess access = ControllerAccess::ReadWrite);

}  // namespace corvane

#pragma once
// The daemon's hardware on the running machine: the hardware controller behind the
// daemon's narrow interface, forwarding each call unchanged. Destroying it destroys the
// controller, which restores whatever is still applied.

#include <memory>

#include "config/app_config.h"
#include "daemon/daemon_hardware.h"
#include "hardware/hardware_controller.h"

namespace corvane {

class LiveDaemonHardware final : public DaemonHardware {
 public:
  explicit LiveDaemonHardware(HardwareController controller) : controller_(std::move(controller)) {}

  TelemetryReading read_telemetry() override;
  std::optional<std::string> apply(const HardwareWrite& write) override;
  std::optional<std::string> restore_stock() override;
  std::optional<std::string> set_ryzenadj(bool enabled, const std::string& path) override;
  const HardwareInfo& info() const override { return controller_.info(); }
  bool boot_recovery_forced_simulation() const override {
    return controller_.boot_recovery_forced_simulation();
  }
  Status release_recovery_marker() override { return controller_.release_recovery_marker(); }
  bool read_snapshot_again() override { return controller_.read_snapshot_again(); }
  bool snapshot_unread() const override { return controller_.snapshot_unread(); }

  HardwareController& controller() { return controller_; }

 private:
  HardwareController controller_;
};

// The daemon's hardware on this machine, built from the configuration.
std::unique_ptr<DaemonHardware> make_system_daemon_hardware(
    const AppConfig& config, ControllerAccess access = ControllerAccess::ReadWrite);

}  // namespace corvane

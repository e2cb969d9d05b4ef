// The real controller behind the daemon's interface, on the hardware fakes.

#include <gtest/gtest.h>

#include "daemon/live_daemon_hardware.h"
#include "daemon/telemetry_sample.h"
#include "support/hardware/hardware_rig.h"

namespace corvane {
namespace {

TEST(LiveDaemonHardware, PassesTheDaemonsCallsThrough) {
  test::HardwareRig rig;
  LiveDaemonHardware hw(HardwareController(rig.config_with_ryzenadj(), rig.services()));
  EXPECT_FALSE(hw.boot_recovery_forced_simulation());
  // Equal addresses show that info() hands back the controller's own object rather than one of its
  // own.
  EXPECT_EQ(&hw.info(), &hw.controller().info());

  const TelemetrySample s = sample_telemetry(hw.read_telemetry(), ControlMode::LiveHardware,
                                             ThermalPolicy::MaxCooling, 80.0f, 70.0f);
  EXPECT_EQ(s.cpu_name, hw.controller().cpu_name());
  EXPECT_EQ(s.control_mode, ControlMode::LiveHardware);
  EXPECT_EQ(s.policy, ThermalPolicy::MaxCooling);

  // A temperature limit travels as the controller's flag and value.
  (void)hw.apply(HardwareWrite{true, -12, 100.0f, 0, 70u});
  (void)hw.apply(HardwareWrite{true, -12, 100.0f, 0, std::nullopt});
  // The first write's offset and temperature limit go out together as one ryzenadj run with two
  // arguments; the second write has the same offset and no limit, and it adds no run.
  EXPECT_EQ(rig.ryzenadj_runs(),
            (std::vector<std::vector<std::string>>{{"--set-coall=1048564", "--tctl-temp=70"}}));
  EXPECT_TRUE(hw.controller().anything_applied());

  // restore_stock reports no error and clears the controller's record of having applied anything.
  EXPECT_EQ(hw.restore_stock(), std::nullopt);
  EXPECT_FALSE(hw.controller().anything_applied());

  (void)hw.set_ryzenadj(false, "");
  EXPECT_FALSE(hw.info().ryzenadj_configured);
  (void)hw.set_ryzenadj(true, rig.ryzenadj_path);
  EXPECT_TRUE(hw.info().ryzenadj_configured);
}

TEST(LiveDaemonHardware, DisabledApplyWithNothingAppliedTouchesNothing) {
  test::HardwareRig rig;
  LiveDaemonHardware hw(HardwareController(AppConfig{}, rig.services()));
  // This discards whatever building the controller logged, so only the apply call below is judged.
  rig.take_journal();
  // A default write, with nothing applied before it, returns no error and leaves the journal
  // empty.
  EXPECT_EQ(hw.apply(HardwareWrite{}), std::nullopt);
  EXPECT_TRUE(rig.take_journal().empty());
}

}  // namespace
}  // namespace corvane

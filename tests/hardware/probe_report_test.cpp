/*
 * Checks the text build_probe_report makes from a HardwareController built over a
 * test::HardwareRig: one line per section, with optional GPU and note lines. The rig's fields are
 * changed before the controller is built to vary what the machine offers.
 */
#include "hardware/probe_report.h"

#include <gtest/gtest.h>

#include "support/hardware/hardware_rig.h"

namespace corvane {
namespace {

class ProbeReportTest : public ::testing::Test {
 protected:
  test::HardwareRig rig;
};

// On the default rig everything is available and RyzenAdj is not configured, so the CPU
// temperature is the idle estimator value, 39.0.
TEST_F(ProbeReportTest, ListsWhatTheMachineOffers) {
  HardwareController controller(AppConfig{}, rig.services(), ControllerAccess::ReadOnly);
  EXPECT_EQ(build_probe_report(controller),
            "=== Corvane Hardware & Thermal Probe ===\n"
            "Elevated (Admin): true\n"
            "CPU: AMD Ryzen 7 7840HS w/ Radeon 780M Graphics\n"
            "CPU Clock: 3200 / 3200 MHz (limit 3200 MHz) | Load: 0.0%\n"
            "CPU Temp: 39.0 \xC2\xB0"
            "C [Thermal Estimator (Est.) | estimated=true]\n"
            "PowrProf: available=true | write_permitted=true\n"
            "NVML: loaded=true | write_permitted=true | GPU: NVIDIA GeForce RTX 4060 Laptop GPU\n"
            "GPU Telemetry: 55.0 \xC2\xB0"
            "C | Load: 40% | Clock: 1500 / 2100 MHz | Power: 35.0 / 80.0 W | "
            "Throttle: None\n"
            "RyzenAdj: configured=false | verified=false\n"
            "Boot Recovery Triggered: false\n");
}

// With NVML not found in the system folder, the GPU name falls back to a fixed text and the
// telemetry line is dropped entirely.
TEST_F(ProbeReportTest, WithoutNvmlTheGpuLineIsLeftOut) {
  rig.libraries.in_system_folder = false;
  rig.system.elevated = false;
  HardwareController controller(rig.config_with_ryzenadj(), rig.services(),
                                ControllerAccess::ReadOnly);
  const std::string report = build_probe_report(controller);
  EXPECT_NE(report.find("Elevated (Admin): false\n"), std::string::npos);
  EXPECT_NE(report.find(
                "NVML: loaded=false | write_permitted=false | GPU: No NVIDIA NVML GPU detected\n"),
            std::string::npos);
  EXPECT_EQ(report.find("GPU Telemetry"), std::string::npos);
  EXPECT_NE(report.find("RyzenAdj: configured=true | verified=true\n"), std::string::npos);
}

// This controller is not read-only, so apply reaches the power plan, whose throttle write fails
// with 87. The boot-recovery note and the last hardware note then end the report.
TEST_F(ProbeReportTest, NotesFollowARecoveryAndAFailedOperation) {
  rig.snapshots->stored = BaselineSnapshot{true, "", std::nullopt, false, false, 1};
  HardwareController controller(AppConfig{}, rig.services());
  rig.power.failures["PowerWriteACValueIndex PROCTHROTTLEMAX"] = 87;
  (void)controller.apply(HardwareWrite{true, 0, 50.0f, 0, std::nullopt});
  const std::string report = build_probe_report(controller);
  const std::string tail =
      "Boot Recovery Triggered: true\n"
      "Boot Recovery Note: Detected unclean prior exit; hardware restored to stock and Simulation "
      "mode forced.\n"
      "Last HW Note: PowerWriteACValueIndex (Win32 error 87)\n";
  ASSERT_GE(report.size(), tail.size());
  EXPECT_EQ(report.substr(report.size() - tail.size()), tail);
}

}  // namespace
}  // namespace corvane

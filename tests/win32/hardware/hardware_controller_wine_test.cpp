// The hardware controller on the Windows side, with the real process runner, library
// loader, power API, system probe, registry and file system; the stand-in ryzenadj.exe
// and nvml.dll take the places of the real ones.

#include <windows.h>

#include <gtest/gtest.h>

#include "hardware/hardware_controller.h"
#include "hardware/probe_report.h"
#include "platform/detached_thread.h"
#include "platform/environment.h"
#include "platform/file_system.h"
#include "platform/paths.h"
#include "platform/win32/win32_library_loader.h"
#include "support/hardware/fake_security_query.h"
#include "support/fake_environment.h"
#include "support/hardware/win32_tool_harness.h"
#include "support/hardware/wine_hardware_services.h"
#include "support/win32_temp_dir.h"

namespace corvane {
namespace {

using test::ScopedVariable;

// Every test gets a temporary folder, a ryzenadj run log in it, an NVML log path exported through
// CORVANE_FAKE_NVML_LOG, a loader rooted at the test binaries folder and a snapshot file under
// dir\Corvane. Members are built in declaration order, so dir must stay above every member that
// calls dir.path().
class WineControllerTest : public ::testing::Test {
 protected:
  HardwareServices services() {
    return test::wine_hardware_services(loader, env, snapshots, security);
  }
  test::FakeSecurityQuery security;
  AppConfig config_with_ryzenadj() {
    AppConfig config;
    config.system.ryzenadj_enabled = true;
    // The path is padded with spaces on both sides, and ryzenadj_verified below shows the
    // controller still finds the tool.
    config.system.ryzenadj_path = "  " + test::stand_in_ryzenadj() + " ";
    return config;
  }

  test::Win32TempDir dir;
  test::RyzenAdjLog tool_log{dir.path()};
  std::string nvml_log = join_path(dir.path(), "nvml.log");
  ScopedVariable nvml_variable{"CORVANE_FAKE_NVML_LOG", nvml_log};
  Win32LibraryLoader loader{test::test_bin_dir()};
  test::FakeEnvironment env;
  std::string snapshot_path = join_path(join_path(dir.path(), "Corvane"), "baseline_snapshot.json");
  std::shared_ptr<FileSnapshotStore> snapshots =
      std::make_shared<FileSnapshotStore>(system_file_system(), snapshot_path);
};

TEST_F(WineControllerTest, AppliesAndRestoresThroughTheStandIns) {
  HardwareController controller(config_with_ryzenadj(), services());
  EXPECT_TRUE(controller.info().nvml_loaded);
  EXPECT_TRUE(controller.info().ryzenadj_verified);
  EXPECT_FALSE(controller.info().powrprof_available);  // Wine lacks the value-index functions

  // The power plan part fails and comes back as the warning, yet the GPU lock and ryzenadj parts
  // still take effect, as the saved snapshot shows.
  EXPECT_EQ(controller.apply(HardwareWrite{true, -18, 100.0f, 900, 100}),
            "Power plan unavailable: powrprof.dll lacks PowerReadACValueIndex, "
            "PowerReadDCValueIndex, PowerWriteACValueIndex, PowerWriteDCValueIndex");
  const auto saved = snapshots->load();
  EXPECT_TRUE(saved.active_override);
  EXPECT_TRUE(saved.gpu_locked);
  EXPECT_TRUE(saved.ryzenadj_applied);

  // nullopt means restoring raised no warning, and restoring clears active_override on disk.
  EXPECT_EQ(controller.restore_stock(), std::nullopt);
  EXPECT_FALSE(snapshots->load().active_override);
  const auto runs = tool_log.runs();
  ASSERT_EQ(runs.size(), 2u);
  // The offset -18 reaches the tool as 1048576 - 18 = 1048558, and restoring sends 0.
  EXPECT_EQ(runs[0].arguments, (std::vector<std::string>{"--set-coall=1048558", "--tctl-temp=95"}));
  EXPECT_EQ(runs[1].arguments, std::vector<std::string>{"--set-coall=0"});
  const std::string nvml = system_file_system().read_file(nvml_log).value_or("");
  EXPECT_NE(nvml.find("nvmlDeviceSetGpuLockedClocks 210 900\n"), std::string::npos) << nvml;
  EXPECT_NE(nvml.find("nvmlDeviceResetGpuLockedClocks\n"), std::string::npos) << nvml;
}

TEST_F(WineControllerTest, ATimedOutToolIsReportedAndItsMarkerKept) {
  ScopedVariable sleep("CORVANE_FAKE_RYZENADJ_SLEEP_MS", "60000");
  HardwareServices s = services();
  // The tool sleeps 60 s against a 1000 ms limit, and the warning reports that limit as 1s.
  s.ryzenadj_timeout = std::chrono::milliseconds(1000);
  HardwareController controller(config_with_ryzenadj(), std::move(s));
  const auto warning = controller.apply(HardwareWrite{true, -10, 100.0f, 0, std::nullopt});
  ASSERT_TRUE(warning.has_value());
  EXPECT_NE(warning->find("ryzenadj.exe timed out after 1s and was terminated."), std::string::npos)
      << *warning;
  // ryzenadj_applied stays true after the timeout, and the run log shows that the tool never
  // finished.
  EXPECT_TRUE(snapshots->load().ryzenadj_applied);
  EXPECT_FALSE(tool_log.runs().at(0).finished);
}

TEST_F(WineControllerTest, ANextStartRecoversFromTheFile) {
  // What a run that died with a GPU lock and a Curve Optimizer value in force leaves behind.
  ASSERT_TRUE(snapshots->save(BaselineSnapshot{true, "", std::nullopt, true, true, 1}).ok());
  HardwareController next(config_with_ryzenadj(), services());
  // Constructing the controller reads the leftover snapshot, forces Simulation and records the
  // unclean-exit note.
  EXPECT_TRUE(next.boot_recovery_forced_simulation());
  EXPECT_EQ(next.info().boot_recovery_note, kDetectedUncleanExitNote);
  // The marker stays until the forced Simulation is on disk.
  EXPECT_EQ(snapshots->load().active_override, true);
  EXPECT_TRUE(next.release_recovery_marker().ok());
  EXPECT_EQ(snapshots->load().active_override, false);
  const auto runs = tool_log.runs();
  // Recovery ran ryzenadj once with 0 and reset the GPU clocks, which undoes both leftovers.
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].arguments, std::vector<std::string>{"--set-coall=0"});
  const std::string nvml = system_file_system().read_file(nvml_log).value_or("");
  EXPECT_NE(nvml.find("nvmlDeviceResetGpuLockedClocks\n"), std::string::npos) << nvml;
}

TEST_F(WineControllerTest, TheMachineProbeAnswersUnderWine) {
  EXPECT_TRUE(system_probe().system_times().has_value());
  const auto folder = system_probe().system_directory();
  ASSERT_TRUE(folder.has_value());
  EXPECT_TRUE(system_file_system().is_regular_file(join_path(*folder, "kernel32.dll")));
  // A ReadOnly controller over a default config is enough to build the probe report.
  HardwareController controller(AppConfig{}, services(), ControllerAccess::ReadOnly);
  const std::string report = build_probe_report(controller);
  EXPECT_EQ(report.rfind("=== Corvane Hardware & Thermal Probe ===\n", 0), 0u);
  EXPECT_NE(report.find("NVML: loaded=true | write_permitted="), std::string::npos) << report;
  EXPECT_NE(report.find("GPU Telemetry: 61.0 \xC2\xB0"
                        "C | Load: 37% | Clock: 1455 / 2100 MHz | Power: 42.5 / 115.0 W"),
            std::string::npos)
      << report;
}

}  // namespace
}  // namespace corvane

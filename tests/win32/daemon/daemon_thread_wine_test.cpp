// The daemon thread on the Windows side, against the real hardware controller: under
// Wine the power plan is not implemented and there is no NVML, so the controller reads
// what it can and writes nothing in Simulation. A few cycles, then a clean shutdown.

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "daemon/controller_hardware.h"
#include "daemon/daemon_startup.h"
#include "daemon/watchdog_state_file.h"
#include "hardware/hardware_controller.h"
#include "platform/library_loader.h"
#include "platform/paths.h"
#include "platform/process_runner.h"
#include "platform/registry.h"
#include "support/hardware/fake_security_query.h"
#include "support/hardware/wine_hardware_services.h"
#include "support/fake_environment.h"
#include "support/win32_temp_dir.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;

class WineDaemonTest : public ::testing::Test {
 protected:
  WineDaemonTest() { env.variables["LOCALAPPDATA"] = dir.path(); }

  HardwareServices services() {
    return test::wine_hardware_services(system_library_loader(), env, snapshots, security);
  }
  test::FakeSecurityQuery security;
  DaemonIo io() {
    DaemonIo io;
    io.read_watchdog = [this] { return read_watchdog_file(system_file_system(), env, false); };
    io.save_watchdog = [this](const WatchdogDiskState& image) {
      return save_watchdog_state(image, system_file_system(), env, false);
    };
    io.save_config = [](const AppConfig&) { return ok_status(); };
    io.log_line = [](std::string_view) {};
    return io;
  }
  std::size_t history_size(const DaemonHandle& handle) {
    return handle.shared()->read([](const SharedState& s) { return s.history.size(); }).value_or(0);
  }

  test::Win32TempDir dir;
  test::FakeEnvironment env;
  std::shared_ptr<FileSnapshotStore> snapshots = std::make_shared<FileSnapshotStore>(
      system_file_system(), join_path(join_path(dir.path(), "Corvane"), "baseline_snapshot.json"));
};

TEST_F(WineDaemonTest, RunsCyclesInSimulationAndShutsDownCleanly) {
  AppConfig config;
  config.algo.poll_interval_ms = 500;
  config.system.restore_stock_on_exit = true;
  auto hardware = std::make_unique<ControllerHardware>(HardwareController(config, services()));
  EXPECT_FALSE(hardware->info().nvml_loaded);
  EXPECT_FALSE(hardware->info().powrprof_available);

  DaemonHandle handle = start_daemon(config, std::move(hardware), RepaintHandle(), io());
  const SharedStatus shared = handle.shared();
  for (int i = 0; i < 200 && history_size(handle) < 4; ++i) std::this_thread::sleep_for(50ms);
  ASSERT_GE(history_size(handle), 4u);  // the start-up sample and three cycles
  request_daemon_shutdown(handle);
  EXPECT_FALSE(handle.holds_thread());

  const SharedState s = snapshot_shared_state(shared);
  ASSERT_GE(s.events.size(), 2u);
  EXPECT_EQ(
      s.events.back().message.rfind("Daemon initialized in SIMULATION (READ-ONLY) mode (CPU: ", 0),
      0u)
      << s.events.back().message;
  EXPECT_NE(s.events.back().message.find("| GPU: No NVIDIA NVML GPU detected)"), std::string::npos);
  EXPECT_EQ(s.events.front().category, "DAEMON");
  EXPECT_EQ(s.events.front().message, "Clean shutdown & stock baseline verified.");
  EXPECT_EQ(s.latest.thermal_mode, s.algorithm.mode);
  EXPECT_EQ(s.algorithm.buckets.size(), 6u);

  // Nothing was written to the hardware, and the watchdog file is marked clean.
  EXPECT_FALSE(snapshots->load().active_override);
  auto watchdog = load_watchdog_state(system_file_system(), env, false);
  ASSERT_TRUE(watchdog.has_value());
  EXPECT_TRUE(watchdog->clean_shutdown);
}

}  // namespace
}  // namespace corvane

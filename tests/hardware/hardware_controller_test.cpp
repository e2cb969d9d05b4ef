/*
 * Tests HardwareController against a HardwareRig of fakes for the power plan API, NVML,
 * ryzenadj.exe, the snapshot store, clock, registry and security queries, reading the rig's
 * journal to see what ran and in what order. Construction probes the machine and, when the
 * snapshot shows an unclean exit, restores stock and forces Simulation until
 * release_recovery_marker is called. apply saves a marker before each back-end write and skips
 * decisions already in force. restore_stock writes back the recorded stock values and clears a
 * marker only once its reset worked.
 */
#include "hardware/hardware_controller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/child_environment.h"
#include "platform/paths.h"
#include "support/hardware/hardware_rig.h"

namespace corvane {
namespace {

using test::FakeProcessRunner;
using test::HardwareRig;
using Journal = std::vector<std::string>;

// The plan reads that capture the stock values: the active scheme, then the AC and DC value of
// each of four settings, in this order.
const Journal kCapture{"PowerGetActiveScheme",
                       "PowerReadACValueIndex PROCFREQMAX",
                       "PowerReadDCValueIndex PROCFREQMAX",
                       "PowerReadACValueIndex PROCFREQMAX1",
                       "PowerReadDCValueIndex PROCFREQMAX1",
                       "PowerReadACValueIndex PROCTHROTTLEMAX",
                       "PowerReadDCValueIndex PROCTHROTTLEMAX",
                       "PowerReadACValueIndex PERFBOOSTMODE",
                       "PowerReadDCValueIndex PERFBOOSTMODE"};

// The writes that restore kStock: throttle 100, both frequency maxima 0, boost 2 on AC and 1 on
// DC, and then the scheme activation.
const Journal kRestoreStockPlan{"PowerWriteACValueIndex PROCTHROTTLEMAX=100",
                                "PowerWriteDCValueIndex PROCTHROTTLEMAX=100",
                                "PowerWriteACValueIndex PROCFREQMAX=0",
                                "PowerWriteDCValueIndex PROCFREQMAX=0",
                                "PowerWriteACValueIndex PROCFREQMAX1=0",
                                "PowerWriteDCValueIndex PROCFREQMAX1=0",
                                "PowerWriteACValueIndex PERFBOOSTMODE=2",
                                "PowerWriteDCValueIndex PERFBOOSTMODE=1",
                                "PowerSetActiveScheme"};

// The nine calls that put a cap in force, in the same order as a restore: throttle, both frequency
// settings, boost, then activation.
Journal cap_writes(std::uint32_t throttle, std::uint32_t freq, std::uint32_t boost_ac,
                   std::uint32_t boost_dc) {
  const auto t = std::to_string(throttle);
  const auto f = std::to_string(freq);
  return {"PowerWriteACValueIndex PROCTHROTTLEMAX=" + t,
          "PowerWriteDCValueIndex PROCTHROTTLEMAX=" + t,
          "PowerWriteACValueIndex PROCFREQMAX=" + f,
          "PowerWriteDCValueIndex PROCFREQMAX=" + f,
          "PowerWriteACValueIndex PROCFREQMAX1=" + f,
          "PowerWriteDCValueIndex PROCFREQMAX1=" + f,
          "PowerWriteACValueIndex PERFBOOSTMODE=" + std::to_string(boost_ac),
          "PowerWriteDCValueIndex PERFBOOSTMODE=" + std::to_string(boost_dc),
          "PowerSetActiveScheme"};
}

// Flattens journal pieces, so an expected sequence can be written as the known blocks plus the
// calls between them.
Journal concat(std::initializer_list<Journal> parts) {
  Journal out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// The stock plan the rig reports and a capture records, with both boost modes present.
const PowerPlanBaseline kStock{"381b4222-f694-41f0-9685-ff5bb260df2e", 0, 0, 0, 0, 100, 100, 2, 1};

class HardwareControllerTest : public ::testing::Test {
 protected:
  // Construction probes and may run recovery. The journal and both call lists are cleared
  // afterwards, so a test sees only the calls of what it does next.
  HardwareController make(const AppConfig& config = AppConfig{},
                          ControllerAccess access = ControllerAccess::ReadWrite) {
    HardwareController controller(config, rig.services(), access);
    rig.take_journal();
    rig.power.calls.clear();
    rig.nvml.calls.clear();
    return controller;
  }
  HardwareController make_with_ryzenadj() { return make(rig.config_with_ryzenadj()); }
  // Dereferences the stored snapshot, so call it only once a save has happened or a snapshot was
  // planted.
  const BaselineSnapshot& stored() { return *rig.snapshots->stored; }

  HardwareRig rig;
};

TEST_F(HardwareControllerTest, NewProbesTheMachineAndWritesNothing) {
  // Built directly rather than through make, so the journal still holds the probing calls.
  HardwareController controller(AppConfig{}, rig.services());
  const HardwareInfo& info = controller.info();
  EXPECT_EQ(info.cpu_name, "AMD Ryzen 7 7840HS w/ Radeon 780M Graphics");
  EXPECT_EQ(controller.cpu_name(), info.cpu_name);
  EXPECT_EQ(info.gpu_name, "NVIDIA GeForce RTX 4060 Laptop GPU");
  EXPECT_EQ(info.gpu_max_mhz, 2100u);
  EXPECT_EQ(info.cpu_max_mhz, 3200u);
  EXPECT_TRUE(info.elevated);
  EXPECT_TRUE(info.nvml_loaded);
  EXPECT_TRUE(info.nvml_write_permitted);
  EXPECT_TRUE(info.powrprof_available);
  EXPECT_TRUE(info.powrprof_write_permitted);
  EXPECT_FALSE(info.ryzenadj_configured);
  EXPECT_FALSE(info.ryzenadj_verified);
  EXPECT_FALSE(info.boot_recovery_triggered);
  EXPECT_FALSE(info.boot_recovery_note.has_value());
  EXPECT_FALSE(info.last_hw_note.has_value());
  EXPECT_FALSE(controller.boot_recovery_forced_simulation());
  EXPECT_FALSE(controller.anything_applied());
  // Probing only initialises NVML and reads the active scheme; nothing is written.
  EXPECT_EQ(rig.take_journal(), (Journal{"nvmlInit_v2", "PowerGetActiveScheme"}));
  EXPECT_EQ(rig.threads.names, std::vector<std::string>{"corvane-wmi-temp"});  // first kick

  // A disabled decision with nothing applied returns no warning and touches no back end.
  EXPECT_EQ(controller.apply(HardwareWrite{false, 0, 100.0f, 0, std::nullopt}), std::nullopt);
  EXPECT_TRUE(rig.take_journal().empty());
}

TEST_F(HardwareControllerTest, WithoutElevationOrTheNameTheFlagsSaySo) {
  rig.system.elevated = false;
  // Each change turns off one flag: no elevation, no processor name, a failing scheme read (error
  // 120), and libraries outside the system folder so NVML is not loaded.
  rig.registry.delete_value(RegistryHive::LocalMachine,
                            "HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0",
                            "ProcessorNameString");
  rig.power.failures["PowerGetActiveScheme"] = 120;
  rig.libraries.in_system_folder = false;
  HardwareController controller = make();
  EXPECT_EQ(controller.cpu_name(), "Unknown x86_64 Processor");
  EXPECT_EQ(controller.info().gpu_name, "No NVIDIA NVML GPU detected");
  EXPECT_FALSE(controller.info().nvml_loaded);
  EXPECT_FALSE(controller.info().nvml_write_permitted);
  EXPECT_FALSE(controller.info().powrprof_available);
  EXPECT_FALSE(controller.info().powrprof_write_permitted);
}

// ryzenadj.exe and PowerShell start with the environment built from the system's values
// and in the system folder, whatever this process's own environment holds.
TEST_F(HardwareControllerTest, EveryToolStartsWithTheBuiltEnvironmentInTheSystemFolder) {
  const std::string system = join_path(rig.dir.path(), "System32");
  const std::string powershell =
      join_path(join_path(join_path(system, "WindowsPowerShell"), "v1.0"), "powershell.exe");
  ASSERT_TRUE(rig.files.create_directories(parent_path(powershell)).ok());
  ASSERT_TRUE(rig.files.write_file(powershell, "MZ", false).ok());
  rig.system.system_folder = system;
  const ChildEnvironment expected = build_child_environment(system_child_values());

  HardwareController controller = make_with_ryzenadj();
  rig.threads.run_all();  // the first temperature query
  (void)controller.apply(HardwareWrite{true, -20, 100.0f, 0, std::nullopt});
  (void)controller.restore_stock();

  // Three starts: PowerShell for the temperature query, then ryzenadj.exe to apply a count and to
  // reset it.
  const auto requests = rig.processes.requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].program, powershell);
  EXPECT_EQ(requests[1].program, rig.ryzenadj_path);
  EXPECT_EQ(requests[2].program, rig.ryzenadj_path);
  // Every request carries the built environment and does not inherit this process's own.
  for (const ProcessRequest& request : requests) {
    ASSERT_TRUE(request.environment.has_value()) << request.program;
    EXPECT_EQ(*request.environment, expected) << request.program;
    EXPECT_EQ(request.environment->folder, system_child_values().system_folder);
    EXPECT_FALSE(request.inherit_environment);
  }
}

TEST_F(HardwareControllerTest, ApplyRecordsTheMarkerBeforeEveryWrite) {
  HardwareController controller = make_with_ryzenadj();
  // A marker with only the override flag is saved before the plan writes. It is saved again with
  // gpu set before the clock lock, and with ryzenadj set before the tool runs. A 50% cap on a 3200
  // MHz maximum gives throttle 50 and 1600 MHz, and a 400 MHz GPU limit locks at 210 to 600.
  EXPECT_EQ(controller.apply(HardwareWrite{true, -20, 50.0f, 400, std::nullopt}), std::nullopt);
  EXPECT_EQ(rig.take_journal(),
            concat({kCapture,
                    {"save override=1 gpu=0 ryzenadj=0"},
                    cap_writes(50, 1600, 0, 0),
                    {"save override=1 gpu=1 ryzenadj=0", "nvmlDeviceSetGpuLockedClocks 210 600",
                     "save override=1 gpu=1 ryzenadj=1", "run ryzenadj.exe --set-coall=1048556"}}));
  // The first save already holds the captured stock plan, before any value has been changed.
  EXPECT_EQ(rig.snapshots->saves.front().power_baselines, kStock);
  EXPECT_EQ(stored().scheme_guid_str, kStock.scheme_guid_str);
  // The save time comes from the fake clock, which reads 1'700'000'000.
  EXPECT_EQ(stored().timestamp_unix, 1'700'000'000u);
  EXPECT_TRUE(controller.anything_applied());
}

TEST_F(HardwareControllerTest, RepeatedDecisionsAreNotWrittenAgain) {
  HardwareController controller = make_with_ryzenadj();
  (void)controller.apply(HardwareWrite{true, -20, 50.0f, 400, std::nullopt});
  rig.take_journal();
  rig.clock.advance_ms(5000);  // a later poll: only the time would differ
  EXPECT_EQ(controller.apply(HardwareWrite{true, -20, 50.0f, 400, std::nullopt}), std::nullopt);
  EXPECT_TRUE(rig.take_journal().empty()) << "nothing written, not even the snapshot";
  EXPECT_TRUE(controller.info().powrprof_write_permitted);
  EXPECT_TRUE(controller.info().nvml_write_permitted);

  // A temperature limit runs the tool on every decision.
  (void)controller.apply(HardwareWrite{true, -20, 50.0f, 400, 100});
  (void)controller.apply(HardwareWrite{true, -20, 50.0f, 400, 100});
  EXPECT_EQ(rig.ryzenadj_runs(),
            (std::vector<std::vector<std::string>>{{"--set-coall=1048556"},
                                                   {"--set-coall=1048556", "--tctl-temp=95"},
                                                   {"--set-coall=1048556", "--tctl-temp=95"}}));
}

// One row of the cap table: cap percent, the CPU's maximum clock (0 for unknown), and the expected
// throttle and frequency writes.
struct CapCase {
  float cap_pct;
  std::uint32_t cpu_max_mhz;
  std::uint32_t throttle;
  std::uint32_t freq;
};

TEST_F(HardwareControllerTest, CapsBecomeThrottleAndFrequencyWithinTheFloors) {
  // Throttle is the cap rounded (74.4 gives 74, 45.5 gives 46) but at least 45, and NaN or
  // negative caps give 45. Frequency is the maximum times the cap after that floor, before
  // rounding: 3200 at 74.4% gives 2381, at 20% 1440. The rows also show 800 MHz as a floor unless
  // the maximum is lower (600 stays 600), and 0 when the maximum is unknown.
  const std::vector<CapCase> cases{
      {50.0f, 3200, 50, 1600}, {20.0f, 3200, 45, 1440}, {74.4f, 3200, 74, 2381},
      {80.0f, 0, 80, 0},       {60.0f, 600, 60, 600},   {45.5f, 1000, 46, 800},
      {NAN, 3200, 45, 1440},   {-5.0f, 3200, 45, 1440}, {99.4f, 4000, 99, 3976}};
  for (const CapCase& c : cases) {
    HardwareRig fresh;
    if (c.cpu_max_mhz == 0) {
      // With no processor list the maximum clock is unknown.
      fresh.system.processors.reset();
    } else {
      fresh.system.set_clocks(c.cpu_max_mhz / 2, c.cpu_max_mhz);
    }
    HardwareController controller(AppConfig{}, fresh.services());
    fresh.power.calls.clear();
    (void)controller.apply(HardwareWrite{true, 0, c.cap_pct, 0, std::nullopt});
    const auto calls = fresh.power.take_calls();
    // The capture plus nine cap writes. The offsets 0 and 2 past kCapture pick the AC throttle and
    // the AC frequency writes.
    ASSERT_EQ(calls.size(), kCapture.size() + 9) << c.cap_pct;
    EXPECT_EQ(calls[kCapture.size()],
              "PowerWriteACValueIndex PROCTHROTTLEMAX=" + std::to_string(c.throttle))
        << c.cap_pct;
    EXPECT_EQ(calls[kCapture.size() + 2],
              "PowerWriteACValueIndex PROCFREQMAX=" + std::to_string(c.freq))
        << c.cap_pct;
  }
}

TEST_F(HardwareControllerTest, AFullCapNeverWritesThePlanAndRestoresAWrittenOne) {
  HardwareController controller = make();
  (void)controller.apply(HardwareWrite{true, 0, 99.5f, 0, std::nullopt});
  EXPECT_EQ(rig.power.take_calls(), kCapture);  // captured for the snapshot, not written
  (void)controller.apply(HardwareWrite{true, 0, 70.0f, 0, std::nullopt});
  EXPECT_EQ(rig.power.take_calls(), cap_writes(70, 2240, 0, 0));
  (void)controller.apply(HardwareWrite{true, 0, 100.0f, 0, std::nullopt});
  EXPECT_EQ(rig.power.take_calls(), kRestoreStockPlan);
  (void)controller.apply(HardwareWrite{true, 0, 100.0f, 0, std::nullopt});
  EXPECT_TRUE(rig.power.take_calls().empty());
}

TEST_F(HardwareControllerTest, GpuLimitsLockOrUnlockTheGraphicsClock) {
  HardwareController controller = make();
  (void)controller.apply(HardwareWrite{true, 0, 100.0f, 400, std::nullopt});
  (void)controller.apply(HardwareWrite{true, 0, 100.0f, 1500, std::nullopt});
  (void)controller.apply(
      HardwareWrite{true, 0, 100.0f, 2100, std::nullopt});  // at the maximum: unlocked
  (void)controller.apply(HardwareWrite{true, 0, 100.0f, 1500, std::nullopt});
  (void)controller.apply(HardwareWrite{true, 0, 100.0f, 0, std::nullopt});  // no limit: unlocked
  // 400 is raised to 600 and 1500 is locked as given. The GPU maximum of 2100 and a limit of 0
  // both unlock, and the lower bound stays 210 throughout.
  EXPECT_EQ(rig.nvml.lifecycle_calls(),
            (Journal{"nvmlDeviceSetGpuLockedClocks 210 600",
                     "nvmlDeviceSetGpuLockedClocks 210 1500", "nvmlDeviceResetGpuLockedClocks",
                     "nvmlDeviceSetGpuLockedClocks 210 1500", "nvmlDeviceResetGpuLockedClocks"}));
  EXPECT_FALSE(stored().gpu_locked);

  // A GPU that reports no maximum takes any limit.
  HardwareRig unknown;
  // A failing maximum-clock query leaves the maximum unknown, so a limit of 5 is accepted and
  // still locks at 210 to 600.
  unknown.nvml.max_clock_rc = 3;
  HardwareController other(AppConfig{}, unknown.services());
  (void)other.apply(HardwareWrite{true, 0, 100.0f, 5, std::nullopt});
  EXPECT_EQ(unknown.nvml.lifecycle_calls().back(), "nvmlDeviceSetGpuLockedClocks 210 600");
}

TEST_F(HardwareControllerTest, GpuRefusalsAreReportedAndLeaveNoMarker) {
  HardwareController controller = make();
  // No permission is reported by name, clears nvml_write_permitted and becomes last_hw_note. An
  // unknown code is reported by number, and NotSupported returns no warning and clears the note.
  // None of the three leaves the GPU marker set.
  rig.nvml.set_rc = nvml::kErrorNoPermission;
  EXPECT_EQ(controller.apply(HardwareWrite{true, 0, 100.0f, 400, std::nullopt}),
            "nvmlDeviceSetGpuLockedClocks returned NVML_ERROR_NO_PERMISSION");
  EXPECT_FALSE(controller.info().nvml_write_permitted);
  EXPECT_FALSE(stored().gpu_locked);
  EXPECT_EQ(controller.info().last_hw_note,
            "nvmlDeviceSetGpuLockedClocks returned NVML_ERROR_NO_PERMISSION");

  rig.nvml.set_rc = 999;
  EXPECT_EQ(controller.apply(HardwareWrite{true, 0, 100.0f, 400, std::nullopt}),
            "NVML nvmlDeviceSetGpuLockedClocks failed (code 999)");
  rig.nvml.set_rc = nvml::kErrorNotSupported;
  EXPECT_EQ(controller.apply(HardwareWrite{true, 0, 100.0f, 400, std::nullopt}), std::nullopt);
  EXPECT_FALSE(controller.info().last_hw_note.has_value());
  EXPECT_FALSE(stored().gpu_locked);

  // Nothing is locked, so restoring needs no GPU call and clears the marker.
  rig.nvml.calls.clear();
  EXPECT_EQ(controller.restore_stock(), std::nullopt);
  EXPECT_TRUE(rig.nvml.lifecycle_calls().empty());
  EXPECT_FALSE(stored().active_override);
}

TEST_F(HardwareControllerTest, ARestoreThatChangesNothingLeavesTheFileAlone) {
  // After the first restore reached stock, a second one a minute later would only move the
  // timestamp, so no save is made.
  HardwareController controller = make_with_ryzenadj();
  (void)controller.apply(HardwareWrite{true, -20, 50.0f, 400, std::nullopt});
  EXPECT_EQ(controller.restore_stock(), std::nullopt);
  ASSERT_FALSE(stored().active_override);
  const std::size_t saves = rig.snapshots->saves.size();
  rig.clock.advance_ms(60'000);
  // The clean exit of a run already at stock: only the time stamp would change.
  EXPECT_EQ(controller.restore_stock(), std::nullopt);
  EXPECT_EQ(rig.snapshots->saves.size(), saves);
}

TEST_F(HardwareControllerTest, RyzenadjCountsAndTemperatureLimits) {
  HardwareController controller = make_with_ryzenadj();
  (void)controller.apply(HardwareWrite{true, -55, 100.0f, 0, std::nullopt});
  (void)controller.apply(HardwareWrite{true, -12, 100.0f, 0, std::nullopt});
  (void)controller.apply(HardwareWrite{true, 0, 100.0f, 0, 70});
  (void)controller.apply(HardwareWrite{true, 0, 100.0f, 0, std::nullopt});  // back to stock
  (void)controller.apply(
      HardwareWrite{true, 0, 100.0f, 0, std::nullopt});  // nothing in force: nothing run
  (void)controller.apply(HardwareWrite{true, 15, 100.0f, 0, std::nullopt});  // never positive
  EXPECT_EQ(rig.ryzenadj_runs(),
            (std::vector<std::vector<std::string>>{{"--set-coall=1048546"},
                                                   {"--set-coall=1048564"},
                                                   {"--set-coall=0", "--tctl-temp=70"},
                                                   {"--set-coall=0"}}));
  // Ending at stock leaves the ryzenadj marker cleared.
  EXPECT_FALSE(stored().ryzenadj_applied);
}

TEST_F(HardwareControllerTest, RyzenadjFailuresKeepTheMarkerUnlessTheToolNeverStarted) {
  HardwareController controller = make_with_ryzenadj();
  rig.tool_result = FakeProcessRunner::exited(1, "", "error");
  EXPECT_EQ(controller.apply(HardwareWrite{true, -10, 100.0f, 0, std::nullopt}),
            "ryzenadj.exe exited with status exit code: 1: error");
  EXPECT_TRUE(stored().ryzenadj_applied);  // it ran: part of it may be in force

  HardwareRig other;
  HardwareController second(other.config_with_ryzenadj(), other.services());
  // A spawn failure means the tool never ran, so its marker is cleared again.
  other.tool_result = FakeProcessRunner::failed(ProcessResult::Outcome::SpawnFailed,
                                                "Access is denied. (os error 5)");
  EXPECT_EQ(second.apply(HardwareWrite{true, -10, 100.0f, 0, std::nullopt}),
            "Failed to spawn ryzenadj.exe: Access is denied. (os error 5)");
  EXPECT_FALSE(other.snapshots->stored->ryzenadj_applied);
}

TEST_F(HardwareControllerTest, RestoreStockPutsEverythingBackAndClearsTheFlags) {
  HardwareController controller = make_with_ryzenadj();
  (void)controller.apply(HardwareWrite{true, -20, 50.0f, 400, std::nullopt});
  rig.take_journal();
  EXPECT_EQ(controller.restore_stock(), std::nullopt);
  // A restore runs in the order plan, GPU reset, tool reset, and then makes a single save with
  // every marker cleared.
  EXPECT_EQ(rig.take_journal(),
            concat({kRestoreStockPlan,
                    kRestoreStockPlan,  // the kept baseline, then the file's
                    {"nvmlDeviceResetGpuLockedClocks", "run ryzenadj.exe --set-coall=0",
                     "save override=0 gpu=0 ryzenadj=0"}}));
  EXPECT_FALSE(controller.anything_applied());
  // Once at stock, a disabled decision writes nothing at all.
  EXPECT_EQ(controller.apply(HardwareWrite{false, 0, 100.0f, 0, std::nullopt}), std::nullopt);
  EXPECT_TRUE(rig.take_journal().empty());
}

TEST_F(HardwareControllerTest, ApplyDisabledRestoresOnceWhenSomethingIsApplied) {
  HardwareController controller = make();
  (void)controller.apply(HardwareWrite{true, 0, 60.0f, 0, std::nullopt});
  rig.take_journal();
  // A disabled decision with a cap in force performs the full restore once; the next one finds
  // nothing applied.
  EXPECT_EQ(controller.apply(HardwareWrite{false, 0, 100.0f, 0, std::nullopt}), std::nullopt);
  EXPECT_EQ(rig.take_journal(),
            concat({kRestoreStockPlan, kRestoreStockPlan, {"save override=0 gpu=0 ryzenadj=0"}}));
  EXPECT_EQ(controller.apply(HardwareWrite{false, 0, 100.0f, 0, std::nullopt}), std::nullopt);
  EXPECT_TRUE(rig.take_journal().empty());
}

TEST_F(HardwareControllerTest, AFailedRestoreKeepsItsMarkerAndIsTriedAgain) {
  HardwareController controller = make_with_ryzenadj();
  (void)controller.apply(HardwareWrite{true, -20, 50.0f, 400, std::nullopt});
  // All three back ends fail on restore. The warnings are joined with " | " in plan, GPU, tool
  // order, and every marker stays set.
  rig.power.failures["PowerWriteACValueIndex PROCTHROTTLEMAX"] = 5;
  rig.nvml.reset_rc = 999;
  rig.tool_result = FakeProcessRunner::exited(3);
  rig.take_journal();
  EXPECT_EQ(controller.restore_stock(),
            "Power plan elevation required: PowerWriteACValueIndex(restore) returned "
            "ERROR_ACCESS_DENIED (5); run "
            "elevated to adjust Windows Power Plan. | NVML nvmlDeviceResetGpuLockedClocks failed "
            "(code 999) | "
            "ryzenadj.exe exited with status exit code: 3: ");
  EXPECT_TRUE(stored().active_override);
  EXPECT_TRUE(stored().gpu_locked);
  EXPECT_TRUE(stored().ryzenadj_applied);
  EXPECT_TRUE(controller.anything_applied());

  // The second attempt repairs the plan and the tool; only the GPU reset is refused, so only its
  // marker and the override stay.
  rig.power.failures.clear();
  rig.nvml.reset_rc = nvml::kErrorNoPermission;
  rig.tool_result = FakeProcessRunner::exited(0);
  EXPECT_EQ(
      controller.restore_stock(),
      "NVML requires elevation: nvmlDeviceResetGpuLockedClocks returned NVML_ERROR_NO_PERMISSION");
  EXPECT_TRUE(stored().active_override);
  EXPECT_TRUE(stored().gpu_locked);
  EXPECT_FALSE(stored().ryzenadj_applied);

  // The third restore succeeds and clears what remained.
  rig.nvml.reset_rc = nvml::kSuccess;
  EXPECT_EQ(controller.restore_stock(), std::nullopt);
  EXPECT_FALSE(stored().active_override);
  EXPECT_FALSE(stored().gpu_locked);
}

TEST_F(HardwareControllerTest, ARyzenadjResetThatCannotRunIsAWarningNotSuccess) {
  HardwareController controller = make_with_ryzenadj();
  (void)controller.apply(HardwareWrite{true, -20, 100.0f, 0, std::nullopt});
  ASSERT_TRUE(rig.files.remove_file(rig.ryzenadj_path).ok());  // the tool went away
  // A tool that cannot run gives the fixed not-run warning and keeps both its marker and the
  // override.
  EXPECT_EQ(controller.restore_stock(), std::string(kRyzenAdjResetNotRun));
  EXPECT_TRUE(stored().ryzenadj_applied);
  EXPECT_TRUE(stored().active_override);
}

TEST_F(HardwareControllerTest, ChangingTheToolWhileAValueIsInForceResetsWithTheOldOne) {
  HardwareController controller = make_with_ryzenadj();
  (void)controller.apply(HardwareWrite{true, -20, 100.0f, 0, std::nullopt});
  rig.take_journal();
  // Disabling ryzenadj while a count is in force first resets it with the old tool, then saves
  // with the ryzenadj marker cleared and the override still set.
  EXPECT_EQ(controller.set_ryzenadj_settings(false, rig.ryzenadj_path), std::nullopt);
  EXPECT_EQ(rig.take_journal(),
            (Journal{"run ryzenadj.exe --set-coall=0", "save override=1 gpu=0 ryzenadj=0"}));
  EXPECT_FALSE(controller.info().ryzenadj_configured);
  EXPECT_FALSE(controller.info().ryzenadj_verified);
  EXPECT_EQ(controller.restore_stock(), std::nullopt);  // nothing left to reset

  // Re-enabling the same tool resets nothing.
  EXPECT_EQ(controller.set_ryzenadj_settings(true, "  " + rig.ryzenadj_path), std::nullopt);
  EXPECT_TRUE(controller.info().ryzenadj_verified);
  EXPECT_EQ(rig.ryzenadj_runs().size(), 2u);
}

// A token that cannot be read counts as elevated: ryzenadj.exe in a folder its user may
// change is then refused, as it is for an elevated program, and never run.
TEST(HardwareControllerElevation, AnUnreadableTokenKeepsTheToolGateOn) {
  struct Case {
    const char* name;
    std::optional<bool> token;
    bool gate_on;
  };
  // An unreadable token is treated as elevated. The chain's second object also lets Other write
  // data, which fails the check whenever the gate is on; otherwise the chain is never asked.
  for (const Case& c : {Case{"elevated", true, true}, Case{"token unreadable", std::nullopt, true},
                        Case{"not elevated", false, false}}) {
    HardwareRig rig;
    rig.system.elevated = c.token;
    rig.security.objects = test::FakeSecurityQuery::admin_only_chain(rig.ryzenadj_path);
    rig.security.objects[1].entries->push_back({TrusteeKind::Other, access_right::kWriteData});
    HardwareController controller(rig.config_with_ryzenadj(), rig.services());
    EXPECT_EQ(controller.info().elevated, c.gate_on) << c.name;
    EXPECT_EQ(controller.info().ryzenadj_verified, !c.gate_on) << c.name;
    (void)controller.apply(HardwareWrite{true, -20, 100.0f, 0, std::nullopt});
    EXPECT_EQ(rig.ryzenadj_runs().empty(), c.gate_on) << c.name;
    EXPECT_EQ(rig.security.asked.empty(), !c.gate_on) << c.name;
  }
}

TEST_F(HardwareControllerTest, WithoutTheMarkerOnDiskNothingIsWritten) {
  HardwareController controller = make_with_ryzenadj();
  // failing_saves set to -1 makes every save fail, so nothing is stored and no plan write, clock
  // lock or tool run takes place.
  rig.snapshots->failing_saves = -1;
  const auto warning = controller.apply(HardwareWrite{true, -20, 50.0f, 400, std::nullopt});
  EXPECT_EQ(warning,
            "Baseline snapshot could not be saved, so no hardware value was changed: Failed to "
            "write temp snapshot "
            "baseline_snapshot.json.tmp: Disk full");
  Journal journal = rig.take_journal();
  for (const auto& entry : journal) {
    EXPECT_EQ(entry.find("PowerWrite"), std::string::npos) << entry;
    EXPECT_EQ(entry.find("SetGpuLockedClocks"), std::string::npos) << entry;
    EXPECT_EQ(entry.find("run "), std::string::npos) << entry;
  }
  EXPECT_FALSE(rig.snapshots->stored.has_value());
}

TEST_F(HardwareControllerTest, GpuAndRyzenadjWaitForTheirOwnMarkers) {
  HardwareController controller = make_with_ryzenadj();
  // refuse rejects only saves that set the GPU marker. The lock is skipped, while the ryzenadj
  // marker and its run still go through.
  rig.snapshots->refuse = [](const BaselineSnapshot& s) { return s.gpu_locked; };
  EXPECT_EQ(controller.apply(HardwareWrite{true, -20, 100.0f, 400, std::nullopt}),
            "Baseline snapshot could not be saved, so the GPU clocks were not locked: Failed to "
            "write temp snapshot "
            "baseline_snapshot.json.tmp: Disk full");
  EXPECT_TRUE(rig.nvml.lifecycle_calls().empty());
  EXPECT_EQ(rig.ryzenadj_runs().size(), 1u);  // its own marker went through

  HardwareRig other;
  HardwareController second(other.config_with_ryzenadj(), other.services());
  // Here only the ryzenadj marker is refused, so the tool never runs.
  other.snapshots->refuse = [](const BaselineSnapshot& s) { return s.ryzenadj_applied; };
  EXPECT_EQ(second.apply(HardwareWrite{true, -20, 100.0f, 400, std::nullopt}),
            "Baseline snapshot could not be saved, so ryzenadj.exe was not run: Failed to write "
            "temp snapshot "
            "baseline_snapshot.json.tmp: Disk full");
  EXPECT_TRUE(other.ryzenadj_runs().empty());
}

TEST_F(HardwareControllerTest, APartlyWrittenCapIsWrittenAgainAndRestored) {
  HardwareController controller = make();
  // Error 87 on one DC write leaves the cap partly written. anything_applied turns true, and the
  // same decision is written again in full, not skipped as already in force.
  rig.power.failures["PowerWriteDCValueIndex PROCFREQMAX"] = 87;
  EXPECT_EQ(controller.apply(HardwareWrite{true, 0, 50.0f, 0, std::nullopt}),
            "PowerWriteDCValueIndex (Win32 error 87)");
  rig.power.failures.clear();
  rig.power.calls.clear();
  EXPECT_TRUE(controller.anything_applied());
  (void)controller.apply(HardwareWrite{true, 0, 50.0f, 0, std::nullopt});
  EXPECT_EQ(rig.power.take_calls(), cap_writes(50, 1600, 0, 0));  // not skipped
}

TEST_F(HardwareControllerTest, ARefusedFirstWriteLeavesNothingToRestore) {
  // Not elevated, and the first write is refused: the write permission flag clears, and the
  // restore finds nothing to put back and makes no plan calls.
  rig.system.elevated = false;
  HardwareController controller = make();
  rig.power.failures["PowerWriteACValueIndex PROCTHROTTLEMAX"] = 5;
  EXPECT_EQ(controller.apply(HardwareWrite{true, 0, 50.0f, 0, std::nullopt}),
            "PowerWriteACValueIndex returned ERROR_ACCESS_DENIED (5); run elevated to adjust "
            "Windows Power Plan.");
  EXPECT_FALSE(controller.info().powrprof_write_permitted);
  rig.power.calls.clear();
  EXPECT_EQ(controller.restore_stock(), std::nullopt);
  EXPECT_TRUE(rig.power.calls.empty());
  EXPECT_FALSE(stored().active_override);
}

TEST_F(HardwareControllerTest, WithoutAPowerPlanTheOtherBackEndsStillWork) {
  rig.power.failures["PowerGetActiveScheme"] = 120;  // as under Wine
  HardwareController controller = make_with_ryzenadj();
  // The scheme read fails both at capture and at the cap write, giving two joined warnings. The
  // GPU and tool markers still go in, and no plan is recorded.
  EXPECT_EQ(controller.apply(HardwareWrite{true, -20, 50.0f, 400, std::nullopt}),
            "PowerGetActiveScheme (Win32 error 120) | "
            "PowerGetActiveScheme (Win32 error 120)");
  EXPECT_TRUE(stored().active_override);
  EXPECT_TRUE(stored().gpu_locked);
  EXPECT_TRUE(stored().ryzenadj_applied);
  EXPECT_FALSE(stored().power_baselines.has_value());
}

// A system without the value-index functions (Wine): the plan is never called, the other
// back-ends work, and a recorded plan does not keep the recovery coming back.
TEST_F(HardwareControllerTest, MissingPowerFunctionsMakeThePlanUnavailableNeverCalled) {
  // missing names the functions powrprof.dll lacks. The controller then treats the plan as
  // unavailable from the probe on.
  rig.power.missing = "powrprof.dll lacks PowerWriteACValueIndex, PowerWriteDCValueIndex";
  const std::string unavailable =
      "Power plan unavailable: powrprof.dll lacks PowerWriteACValueIndex, PowerWriteDCValueIndex";
  // A recorded plan with the override set triggers boot recovery, which reports the plan
  // unavailable instead of writing it.
  rig.snapshots->stored = BaselineSnapshot{true, kStock.scheme_guid_str, kStock, false, false, 42};
  HardwareController controller = make_with_ryzenadj();
  EXPECT_FALSE(controller.info().powrprof_available);
  EXPECT_FALSE(controller.info().powrprof_write_permitted);
  EXPECT_EQ(controller.info().boot_recovery_note,
            "Boot recovery attempted stock restore with warnings (" + unavailable +
                "; the recorded stock plan values were not written back); Simulation mode forced.");
  EXPECT_TRUE(controller.release_recovery_marker().ok());  // Simulation is on disk
  EXPECT_FALSE(stored().active_override);

  // apply returns the unavailable note, yet still locks the GPU and runs the tool, each under its
  // marker.
  EXPECT_EQ(controller.apply(HardwareWrite{true, -20, 50.0f, 400, std::nullopt}), unavailable);
  EXPECT_TRUE(stored().gpu_locked);
  EXPECT_TRUE(stored().ryzenadj_applied);
  EXPECT_EQ(controller.restore_stock(), std::nullopt);
  EXPECT_FALSE(stored().active_override);
  EXPECT_TRUE(rig.power.calls.empty()) << rig.power.calls.front();
}

TEST_F(HardwareControllerTest, DestructionRestoresWhatIsAppliedAndMovesOwnNothing) {
  {
    HardwareController controller = make_with_ryzenadj();
    (void)controller.apply(HardwareWrite{true, -20, 50.0f, 400, std::nullopt});
    // The moved-from controller must do nothing on destruction. Only the moved-to one restores, so
    // each reset appears once and NVML shuts down last.
    HardwareController moved(std::move(controller));
    rig.take_journal();
  }
  const Journal journal = rig.take_journal();
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "run ryzenadj.exe --set-coall=0"), 1);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "nvmlDeviceResetGpuLockedClocks"), 1);
  EXPECT_EQ(journal.back(), "nvmlShutdown");
  EXPECT_FALSE(stored().active_override);
  // Every library handle opened during the test has been released.
  EXPECT_EQ(rig.libraries.open_handles, 0);
}

TEST_F(HardwareControllerTest, AssigningOverAControllerRestoresItFirst) {
  HardwareController first = make();
  (void)first.apply(HardwareWrite{true, 0, 50.0f, 0, std::nullopt});
  rig.take_journal();
  // make has already cleared the new controller's probing calls, so the journal holds only the old
  // controller's restore (the plan written twice) and its shutdown.
  first = make();
  const Journal journal = rig.take_journal();
  ASSERT_FALSE(journal.empty());
  EXPECT_EQ(journal.back(), "nvmlShutdown");  // the old one, after its restore
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "PowerSetActiveScheme"), 2);
  EXPECT_FALSE(stored().active_override);
}

TEST_F(HardwareControllerTest, BootRecoveryRestoresWhatTheFileRecords) {
  // The file records an override with the stock plan, a GPU lock and a ryzenadj count. The
  // left-over throttle of 60 shows the plan is really rewritten.
  rig.snapshots->stored = BaselineSnapshot{true, kStock.scheme_guid_str, kStock, true, true, 42};
  rig.power.value("PROCTHROTTLEMAX") = {60, 60};
  HardwareController controller(rig.config_with_ryzenadj(), rig.services());
  // Construction restores plan, GPU and tool, then saves with those markers cleared but the
  // override still set.
  EXPECT_EQ(rig.take_journal(),
            concat({{"nvmlInit_v2", "PowerGetActiveScheme"},
                    kRestoreStockPlan,
                    {"nvmlDeviceResetGpuLockedClocks", "run ryzenadj.exe --set-coall=0",
                     "save override=1 gpu=0 ryzenadj=0"}}));
  // The marker goes once the caller has the forced Simulation on disk.
  EXPECT_TRUE(controller.release_recovery_marker().ok());
  EXPECT_EQ(rig.take_journal(), (Journal{"save override=0 gpu=0 ryzenadj=0"}));
  EXPECT_EQ(rig.power.value("PROCTHROTTLEMAX"), (test::FakePowerApi::Values{100, 100}));
  EXPECT_TRUE(controller.boot_recovery_forced_simulation());
  EXPECT_TRUE(controller.info().boot_recovery_triggered);
  EXPECT_EQ(controller.info().boot_recovery_note, kDetectedUncleanExitNote);
  // The save after recovery takes the fake clock's time, not the file's 42.
  EXPECT_EQ(stored().timestamp_unix, 1'700'000'000u);
  EXPECT_FALSE(controller.anything_applied());
}

// The file is the user's to edit: a record for another scheme than the active one, or
// one whose two scheme records differ, is never written back nor activated; it is
// dropped with a warning. Values out of range are clamped.
TEST_F(HardwareControllerTest, BootRecoveryWritesOnlyTheRecordedActiveScheme) {
  // Three forged files: a plan for a scheme other than the active one, a plan whose scheme differs
  // from the snapshot's, and a scheme text that is not a GUID.
  PowerPlanBaseline other = kStock;
  other.scheme_guid_str = "8c5e7fda-e8bf-4a96-9a85-a6e23a8c635c";
  PowerPlanBaseline malformed = kStock;
  malformed.scheme_guid_str = "not a guid";
  const std::vector<BaselineSnapshot> forged{
      BaselineSnapshot{true, other.scheme_guid_str, other, false, false, 42},
      BaselineSnapshot{true, other.scheme_guid_str, kStock, false, false, 42},
      BaselineSnapshot{true, "not a guid", malformed, false, false, 42}};
  for (const BaselineSnapshot& file : forged) {
    HardwareRig fresh;
    fresh.snapshots->stored = file;
    HardwareController controller(AppConfig{}, fresh.services());
    // For none of them is a plan value written or the scheme activated.
    for (const std::string& call : fresh.power.calls) {
      EXPECT_EQ(call.rfind("PowerWrite", 0), std::string::npos) << call;
      EXPECT_NE(call, "PowerSetActiveScheme");
    }
    ASSERT_TRUE(controller.info().boot_recovery_note.has_value());
    EXPECT_NE(controller.info().boot_recovery_note->find("Power plan recovery skipped: the "
                                                         "recorded scheme " +
                                                         file.power_baselines->scheme_guid_str),
              std::string::npos)
        << *controller.info().boot_recovery_note;
    // The plan record is dropped from the file, and releasing the marker then clears the override.
    EXPECT_FALSE(fresh.snapshots->stored->power_baselines.has_value());
    EXPECT_TRUE(controller.release_recovery_marker().ok());
    EXPECT_FALSE(fresh.snapshots->stored->active_override);
    EXPECT_FALSE(controller.anything_applied());
  }

  // 1000 is clamped to 100 and a DC boost of 99 to kMaxPerfBoostMode. Clamping alone gives no
  // warning, so the note is the plain unclean-exit one.
  PowerPlanBaseline out_of_range = kStock;
  out_of_range.procthrottlemax_ac = 1000;
  out_of_range.perfboostmode_dc = 99;
  rig.snapshots->stored =
      BaselineSnapshot{true, out_of_range.scheme_guid_str, out_of_range, false, false, 42};
  HardwareController controller(AppConfig{}, rig.services());
  EXPECT_EQ(rig.power.value("PROCTHROTTLEMAX"), (test::FakePowerApi::Values{100, 100}));
  EXPECT_EQ(rig.power.value("PERFBOOSTMODE"), (test::FakePowerApi::Values{2, kMaxPerfBoostMode}));
  EXPECT_EQ(controller.info().boot_recovery_note, kDetectedUncleanExitNote);
}

// Elevated, ryzenadj.exe runs only when administrators alone can change it and its
// folders; otherwise nothing runs, the warning says why and the status is not verified.
TEST_F(HardwareControllerTest, ElevatedARyzenadjOthersCanChangeIsNeverRun) {
  // The admin-only chain plus write access for Other on its second object is the case the check
  // refuses.
  rig.security.objects = test::FakeSecurityQuery::admin_only_chain(rig.ryzenadj_path);
  rig.security.objects[1].entries->push_back({TrusteeKind::Other, access_right::kWriteData});
  HardwareController controller = make_with_ryzenadj();
  EXPECT_TRUE(controller.info().ryzenadj_configured);
  EXPECT_FALSE(controller.info().ryzenadj_verified);
  const auto warning = controller.apply(HardwareWrite{true, -20, 100.0f, 0, std::nullopt});
  ASSERT_TRUE(warning.has_value());
  // The warning starts with the path of the object that failed the check.
  EXPECT_EQ(warning->rfind("ryzenadj.exe not run: " + rig.security.objects[1].path, 0), 0u)
      << *warning;
  EXPECT_TRUE(rig.ryzenadj_runs().empty());
  EXPECT_FALSE(stored().ryzenadj_applied);

  // Not elevated, nothing is asked about it (and the tool's own run decides).
  HardwareRig plain;
  // A planted security error proves the chain is never queried when not elevated.
  plain.system.elevated = false;
  plain.security.error = "must not be asked";
  HardwareController unelevated(plain.config_with_ryzenadj(), plain.services());
  EXPECT_TRUE(unelevated.info().ryzenadj_verified);
  EXPECT_EQ(unelevated.apply(HardwareWrite{true, -20, 100.0f, 0, std::nullopt}), std::nullopt);
  EXPECT_TRUE(plain.security.asked.empty());
  EXPECT_EQ(plain.ryzenadj_runs().size(), 1u);
}

TEST_F(HardwareControllerTest, ACleanFileRunsNoRecovery) {
  // override false marks a clean exit: no recovery, no note and no save.
  rig.snapshots->stored = BaselineSnapshot{false, kStock.scheme_guid_str, kStock, false, false, 42};
  HardwareController controller(AppConfig{}, rig.services());
  EXPECT_FALSE(controller.boot_recovery_forced_simulation());
  EXPECT_FALSE(controller.info().boot_recovery_note.has_value());
  EXPECT_TRUE(rig.snapshots->saves.empty());
}

TEST_F(HardwareControllerTest, AFailedRecoveryKeepsItsMarkersAndTheRecordedStockValues) {
  // With ryzenadj not configured, its mark cannot be reset, and the not-run warning joins the
  // plan's access-denied one.
  rig.snapshots->stored = BaselineSnapshot{true, kStock.scheme_guid_str, kStock, false, true, 42};
  rig.power.failures["PowerWriteDCValueIndex PROCFREQMAX"] = 5;
  rig.power.value("PROCTHROTTLEMAX") = {60, 60};               // what the crashed run left behind
  HardwareController controller(AppConfig{}, rig.services());  // ryzenadj is off here
  EXPECT_EQ(controller.info().boot_recovery_note,
            "Boot recovery attempted stock restore with warnings (Power plan elevation required: "
            "PowerWriteDCValueIndex(restore) returned ERROR_ACCESS_DENIED (5); run elevated to "
            "adjust Windows Power "
            "Plan. | " +
                std::string(kRyzenAdjResetNotRun) + "); Simulation mode forced.");
  EXPECT_TRUE(stored().active_override);
  EXPECT_TRUE(stored().ryzenadj_applied);
  EXPECT_TRUE(controller.anything_applied());

  // A later decision keeps the recorded stock values instead of capturing the left-over ones.
  rig.power.failures.clear();
  rig.power.calls.clear();
  (void)controller.apply(HardwareWrite{true, 0, 50.0f, 0, std::nullopt});
  // The first call is a write, not a capture: the recorded stock values are kept instead of the
  // left-over 60.
  EXPECT_EQ(rig.power.calls.front(), "PowerWriteACValueIndex PROCTHROTTLEMAX=50");
  EXPECT_EQ(stored().power_baselines, kStock);
  (void)controller.restore_stock();
  EXPECT_EQ(rig.power.value("PROCTHROTTLEMAX"), (test::FakePowerApi::Values{100, 100}));
}

TEST_F(HardwareControllerTest, ARecoveryThatCannotReachTheGpuKeepsItsMarker) {
  // A GPU mark with NVML unavailable: the reset cannot run, so the mark and the override both
  // stay.
  rig.snapshots->stored = BaselineSnapshot{true, "", std::nullopt, true, false, 42};
  rig.libraries.in_system_folder = false;
  HardwareController controller(AppConfig{}, rig.services());
  EXPECT_EQ(controller.info().boot_recovery_note,
            "Boot recovery attempted stock restore with warnings (GPU clock lock reset not run: "
            "NVML is not "
            "available; a locked clock range may still be in force.); Simulation mode forced.");
  EXPECT_TRUE(stored().gpu_locked);
  EXPECT_TRUE(stored().active_override);
}

// The fake clock reads 1'700'000'000; up for an hour, this boot began at 1'699'996'400.
constexpr std::uint64_t kThisBoot = 1'699'996'400;

TEST_F(HardwareControllerTest, MarksOfAnEarlierBootAreClearedWithoutAnyWrite) {
  // Up one hour puts this boot at kThisBoot. NVML is absent, so any reset would fail and only the
  // boot comparison can clear marks.
  rig.system.up = std::chrono::hours(1);
  rig.libraries.in_system_folder = false;  // NVML missing: a reset could never succeed
  struct Case {
    const char* name;
    bool gpu, ryzenadj;
    std::optional<PowerPlanBaseline> plan;
    const char* marks;
    bool recovery;  // the stock plan values outlive the restart: the recovery still runs
  } cases[] = {
      {"gpu", true, false, std::nullopt, "GPU clock lock mark", false},
      {"ryzenadj", false, true, std::nullopt, "ryzenadj mark", false},
      {"both, with plan values", true, true, kStock, "GPU clock lock and ryzenadj marks", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rig.log_lines.clear();
    // Written 600 s before this boot, with a boot three hours earlier: the marks belong to a
    // finished boot.
    BaselineSnapshot earlier{true,       kStock.scheme_guid_str, c.plan, c.gpu,
                             c.ryzenadj, kThisBoot - 600};
    earlier.boot_time_unix = kThisBoot - 3 * 3600;
    rig.snapshots->stored = earlier;
    {
      HardwareController controller(rig.config_with_ryzenadj(), rig.services());
      EXPECT_TRUE(controller.release_recovery_marker().ok());  // Simulation is on disk
      EXPECT_FALSE(stored().gpu_locked);
      EXPECT_FALSE(stored().ryzenadj_applied);
      EXPECT_FALSE(stored().active_override);
      // The cleared record takes this boot's time.
      EXPECT_EQ(stored().boot_time_unix, kThisBoot);
      // Plan values outlive a restart, so only the row with a recorded plan still forces
      // Simulation.
      EXPECT_EQ(controller.boot_recovery_forced_simulation(), c.recovery);
      EXPECT_FALSE(controller.anything_applied());
      ASSERT_FALSE(rig.log_lines.empty());
      EXPECT_EQ(rig.log_lines[0],
                format("Cleared the {} of an earlier boot from baseline_snapshot.json without a "
                       "hardware write (a restart of the machine ends them).",
                       c.marks));
    }
    EXPECT_TRUE(rig.ryzenadj_runs().empty()) << "ryzenadj never runs, not even at the end";
  }
}

TEST_F(HardwareControllerTest, MarksOfThisBootOrOfAnUnknownBootAreRecovered) {
  rig.libraries.in_system_folder = false;
  struct Case {
    const char* name;
    std::optional<std::chrono::milliseconds> up;
    std::optional<std::uint64_t> recorded_boot;
    std::uint64_t written;
  } cases[] = {
      {"same boot, a few seconds apart", std::chrono::hours(1), kThisBoot + 4, kThisBoot + 1200},
      {"a file from before boots were recorded", std::chrono::hours(1), std::nullopt,
       kThisBoot - 600},
      {"boot times differ but the file was written in this boot", std::chrono::hours(1),
       kThisBoot - 3600, kThisBoot + 60},
      {"this boot's start unknown", std::nullopt, kThisBoot - 3 * 3600, kThisBoot - 600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rig.system.up = c.up;
    rig.log_lines.clear();
    BaselineSnapshot file{true, "", std::nullopt, true, false, c.written};
    file.boot_time_unix = c.recorded_boot;
    rig.snapshots->stored = file;
    HardwareController controller(AppConfig{}, rig.services());
    EXPECT_TRUE(controller.boot_recovery_forced_simulation());
    EXPECT_TRUE(stored().gpu_locked) << "the reset could not run: the mark stays";
    EXPECT_TRUE(rig.log_lines.empty());
  }
}

TEST_F(HardwareControllerTest, ARestoreThatKeepsFailingDoesNotRewriteTheFile) {
  rig.system.up = std::chrono::hours(1);
  // Written 60 s into this boot: recovery runs, the GPU reset fails, and nothing is saved.
  BaselineSnapshot file{true, "", std::nullopt, true, false, kThisBoot + 60};
  file.boot_time_unix = kThisBoot;
  rig.snapshots->stored = file;
  rig.libraries.in_system_folder = false;
  HardwareController controller(AppConfig{}, rig.services());
  EXPECT_TRUE(rig.snapshots->saves.empty()) << "the failed recovery changed nothing";
  // Every later second brings a disabled decision and a restore, both warning. The file is never
  // rewritten, since the clock is all that would differ.
  for (int i = 0; i < 3; ++i) {
    rig.clock.advance_ms(1000);
    EXPECT_TRUE(controller.apply(HardwareWrite{false, 0, 100.0f, 0, std::nullopt}).has_value());
    EXPECT_TRUE(controller.restore_stock().has_value());
  }
  EXPECT_TRUE(rig.snapshots->saves.empty());
  EXPECT_EQ(stored(), file);
}

// The boot time is now less the uptime, each read to the second: two readings within one
// boot may differ by a second or so. A clean exit then changes nothing in the record.
TEST_F(HardwareControllerTest, AStockRecordIsRewrittenForAnotherBootOnly) {
  rig.system.up = std::chrono::hours(1);
  struct Case {
    const char* name;
    std::uint64_t recorded_boot;
    bool rewritten;
  } cases[] = {
      {"one second earlier", kThisBoot - 1, false},
      {"one second later", kThisBoot + 1, false},
      {"a few seconds apart", kThisBoot + 4, false},
      {"an earlier boot", kThisBoot - 3 * 3600, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BaselineSnapshot file{false, kStock.scheme_guid_str, kStock, false, false, kThisBoot + 600};
    file.boot_time_unix = c.recorded_boot;
    rig.snapshots->stored = file;
    rig.snapshots->saves.clear();
    {
      HardwareController controller = make();
      EXPECT_EQ(controller.restore_stock(), std::nullopt);  // the clean exit's restore
    }
    EXPECT_EQ(!rig.snapshots->saves.empty(), c.rewritten);
    EXPECT_EQ(stored().boot_time_unix, c.rewritten ? kThisBoot : c.recorded_boot);
  }
}

TEST_F(HardwareControllerTest, TheFileRecordsTheBootOnlyWhenTheTickCountIsKnown) {
  // No uptime is set on the rig, so no boot time can be derived and none is written.
  HardwareController unknown = make();
  (void)unknown.apply(HardwareWrite{true, 0, 50.0f, 0, std::nullopt});
  EXPECT_EQ(stored().boot_time_unix, std::nullopt);
  (void)unknown.restore_stock();

  rig.system.up = std::chrono::hours(1);
  HardwareController known = make();
  (void)known.apply(HardwareWrite{true, 0, 50.0f, 0, std::nullopt});
  EXPECT_EQ(stored().boot_time_unix, kThisBoot);
}

TEST_F(HardwareControllerTest, AReadOnlyControllerNeitherRecoversNorWrites) {
  // ReadOnly skips recovery even with every mark set. It answers apply and restore with
  // kReadOnlyControllerNote, and the only journal entry is the NVML shutdown.
  rig.snapshots->stored = BaselineSnapshot{true, kStock.scheme_guid_str, kStock, true, true, 42};
  {
    HardwareController controller = make(rig.config_with_ryzenadj(), ControllerAccess::ReadOnly);
    EXPECT_FALSE(controller.boot_recovery_forced_simulation());
    EXPECT_EQ(controller.apply(HardwareWrite{true, -20, 50.0f, 400, std::nullopt}),
              kReadOnlyControllerNote);
    EXPECT_EQ(controller.restore_stock(), kReadOnlyControllerNote);
    (void)controller.read_telemetry();
  }
  for (const auto& entry : rig.take_journal()) {
    EXPECT_TRUE(entry == "nvmlShutdown") << entry;
  }
  EXPECT_TRUE(rig.snapshots->saves.empty());
  EXPECT_TRUE(rig.ryzenadj_runs().empty());
}

TEST_F(HardwareControllerTest, AFailedPlanRestoreAloneKeepsTheMarkerForTheNextStart) {
  {
    HardwareController controller = make();  // no ryzenadj, and no GPU limit below
    (void)controller.apply(HardwareWrite{true, 0, 50.0f, 0, std::nullopt});
    ASSERT_EQ(rig.power.value("PROCTHROTTLEMAX"), (test::FakePowerApi::Values{50, 50}));
    // The restore's plan write is refused while GPU and tool have nothing to reset. Those markers
    // clear, and the override and the recorded plan stay.
    rig.power.failures["PowerWriteACValueIndex PROCTHROTTLEMAX"] = 5;
    EXPECT_TRUE(controller.restore_stock().has_value());
    EXPECT_FALSE(stored().gpu_locked);
    EXPECT_FALSE(stored().ryzenadj_applied);
    EXPECT_TRUE(stored().active_override) << "the plan is still capped";
    EXPECT_EQ(stored().power_baselines, kStock);
  }  // the program ends (its last restore fails as well)
  EXPECT_TRUE(stored().active_override);

  rig.power.failures.clear();
  // The next start sees the override and writes the recorded plan back.
  HardwareController next(AppConfig{}, rig.services());
  EXPECT_TRUE(next.boot_recovery_forced_simulation());
  EXPECT_EQ(rig.power.value("PROCTHROTTLEMAX"), (test::FakePowerApi::Values{100, 100}));
  EXPECT_TRUE(next.release_recovery_marker().ok());
  EXPECT_FALSE(stored().active_override);
}

TEST_F(HardwareControllerTest, ImpossibleTimesKeepTheMarksOfAnUnknownBoot) {
  rig.system.up = std::chrono::hours(1);
  rig.libraries.in_system_folder = false;  // the reset cannot run: a kept mark stays visible
  // Each row has a time the controller cannot trust: near the top of the 64-bit range, after now,
  // or past 2100. The marks are then treated as of an unknown boot and kept.
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  constexpr std::uint64_t kNow = 1'700'000'000;
  constexpr std::uint64_t kYear2101 = 4'133'980'800;
  struct Case {
    const char* name;
    std::uint64_t written;
    std::uint64_t recorded_boot;
  } cases[] = {
      {"both near 2^64 (written + 60 would wrap)", kMax - 30, kMax - 10},
      {"written near 2^64", kMax - 30, kThisBoot - 3 * 3600},
      {"boot near 2^64", kThisBoot - 600, kMax - 5},
      {"written after now", kNow + 7200, kThisBoot - 3 * 3600},
      {"boot after now", kThisBoot - 600, kNow + 7200},
      {"past the year 2100", kYear2101, kYear2101 - 3600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rig.log_lines.clear();
    BaselineSnapshot file{true, "", std::nullopt, true, true, c.written};
    file.boot_time_unix = c.recorded_boot;
    rig.snapshots->stored = file;
    HardwareController controller(AppConfig{}, rig.services());
    EXPECT_TRUE(stored().gpu_locked);
    EXPECT_TRUE(stored().ryzenadj_applied);
    EXPECT_TRUE(controller.boot_recovery_forced_simulation());
    for (const std::string& line : rig.log_lines)
      EXPECT_EQ(line.find("Cleared"), std::string::npos);
  }
}

TEST_F(HardwareControllerTest, ADamagedSnapshotIsKeptAndWhatNeedsNoRecordedValueIsReset) {
  // damage makes the fake store report the file as damaged with this parser message.
  rig.snapshots->damage = "EOF while parsing an object at line 3 column 0";
  rig.power.value("PROCTHROTTLEMAX") = {60, 60};  // perhaps left capped: unknown
  HardwareController controller(rig.config_with_ryzenadj(), rig.services());
  // The damaged file is kept under a name stamped from the fake clock before anything replaces it.
  EXPECT_EQ(rig.snapshots->kept,
            std::vector<std::string>{"baseline_snapshot.json.damaged-20261214_081530"});
  EXPECT_EQ(rig.take_journal(),
            (Journal{"nvmlInit_v2", "PowerGetActiveScheme", "nvmlDeviceResetGpuLockedClocks",
                     "run ryzenadj.exe --set-coall=0",
                     // replaces the damaged file: the plan may still be off stock
                     "save override=1 gpu=0 ryzenadj=0"}));
  EXPECT_EQ(rig.power.value("PROCTHROTTLEMAX"), (test::FakePowerApi::Values{60, 60}))
      << "no stock values to write back";
  EXPECT_TRUE(controller.boot_recovery_forced_simulation());
  EXPECT_TRUE(controller.info().boot_recovery_triggered);
  ASSERT_TRUE(controller.info().boot_recovery_note);
  const std::string& note = *controller.info().boot_recovery_note;
  EXPECT_NE(note.find("kept as baseline_snapshot.json.damaged-20261214_081530"), std::string::npos);
  EXPECT_NE(note.find("stock values could not be read"), std::string::npos) << note;
  EXPECT_EQ(rig.log_lines,
            std::vector<std::string>{
                "baseline_snapshot.json is damaged (EOF while parsing an object at line 3 column "
                "0); kept as baseline_snapshot.json.damaged-20261214_081530. The recorded stock "
                "values could not be read; Simulation mode forced."});
  EXPECT_FALSE(rig.snapshots->damage) << "replaced";
  EXPECT_TRUE(stored().active_override);
  EXPECT_EQ(stored().power_baselines, std::nullopt);
  // The first restore of this run clears the mark; killed before it, the next start
  // recovers (and runs in Simulation) again.
  EXPECT_EQ(controller.restore_stock(), std::nullopt);
  EXPECT_FALSE(stored().active_override);
}

TEST_F(HardwareControllerTest, ADamagedSnapshotThatCannotBeKeptIsNeverOverwritten) {
  // keep_fails stops the copy aside. The failing GPU reset would need a save, yet none is made, so
  // the damaged file stays.
  rig.snapshots->damage = "expected value at line 1 column 1";
  rig.snapshots->keep_fails = true;
  rig.nvml.reset_rc = 999;  // the reset fails: it would be recorded for the next start
  {
    HardwareController controller(AppConfig{}, rig.services());
    ASSERT_TRUE(controller.info().boot_recovery_note);
    EXPECT_NE(
        controller.info().boot_recovery_note->find("could not be kept aside: Access is denied."),
        std::string::npos);
    EXPECT_NE(
        controller.info().boot_recovery_note->find("NVML nvmlDeviceResetGpuLockedClocks failed"),
        std::string::npos);
    (void)controller.restore_stock();
  }
  EXPECT_TRUE(rig.snapshots->saves.empty());
  EXPECT_TRUE(rig.snapshots->damage.has_value());
}

// The notice names only the resets that ran and worked: without NVML there is no GPU
// lock to reset, without a configured ryzenadj.exe no value to send, and a reset that
// failed is a warning.
TEST_F(HardwareControllerTest, TheDamagedSnapshotNoticeNamesOnlyTheResetsThatWorked) {
  struct Case {
    const char* name;
    bool nvml;
    bool ryzenadj;
    bool gpu_reset_fails;
    const char* tail;  // what follows "(check them in the power options)"
  } cases[] = {
      {"both", true, true, false,
       "; the GPU clock lock and ryzenadj were reset. Simulation mode "
       "forced."},
      {"no NVML", false, true, false, "; ryzenadj was reset. Simulation mode forced."},
      {"no ryzenadj", true, false, false,
       "; the GPU clock lock was reset. Simulation mode forced."},
      {"neither", false, false, false, ". Simulation mode forced."},
      {"the GPU reset fails", true, true, true,
       "; ryzenadj was reset. Simulation mode forced. Warnings: NVML "
       "nvmlDeviceResetGpuLockedClocks failed (code 999)"},
  };
  // A fresh rig per row, so no row's resets or saves carry into the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HardwareRig fresh;
    fresh.snapshots->damage = "expected value at line 1 column 1";
    fresh.libraries.in_system_folder = c.nvml;
    if (c.gpu_reset_fails) fresh.nvml.reset_rc = 999;
    HardwareController controller(c.ryzenadj ? fresh.config_with_ryzenadj() : AppConfig{},
                                  fresh.services());
    ASSERT_TRUE(controller.info().boot_recovery_note.has_value());
    const std::string& note = *controller.info().boot_recovery_note;
    const std::string plan = "(check them in the power options)";
    ASSERT_NE(note.find(plan), std::string::npos) << note;
    EXPECT_EQ(note.substr(note.find(plan) + plan.size()), c.tail);
  }
}

// A reset that failed after a damaged snapshot stays marked in the fresh file, with the
// marker, so that the next start tries it again.
TEST_F(HardwareControllerTest, AfterADamagedSnapshotAFailedResetStaysMarkedForTheNextStart) {
  for (const bool gpu_fails : {true, false}) {
    SCOPED_TRACE(gpu_fails ? "the GPU reset fails" : "the ryzenadj reset fails");
    HardwareRig fresh;
    fresh.snapshots->damage = "expected value at line 1 column 1";
    if (gpu_fails) {
      fresh.nvml.reset_rc = 999;
    } else {
      fresh.tool_result = FakeProcessRunner::exited(1, "", "error");
    }
    { HardwareController controller(fresh.config_with_ryzenadj(), fresh.services()); }
    ASSERT_TRUE(fresh.snapshots->stored.has_value());
    const BaselineSnapshot& file = *fresh.snapshots->stored;
    EXPECT_TRUE(file.active_override);
    EXPECT_EQ(file.gpu_locked, gpu_fails);
    EXPECT_EQ(file.ryzenadj_applied, !gpu_fails);

    fresh.nvml.reset_rc = nvml::kSuccess;
    fresh.tool_result = FakeProcessRunner::exited(0);
    fresh.take_journal();
    // The next start retries only the reset that failed.
    HardwareController next_start(fresh.config_with_ryzenadj(), fresh.services());
    EXPECT_TRUE(next_start.boot_recovery_forced_simulation());
    const Journal journal = fresh.take_journal();
    const char* retried =
        gpu_fails ? "nvmlDeviceResetGpuLockedClocks" : "run ryzenadj.exe --set-coall=0";
    EXPECT_EQ(std::count(journal.begin(), journal.end(), retried), 1);
    EXPECT_TRUE(next_start.release_recovery_marker().ok());
    EXPECT_FALSE(fresh.snapshots->stored->active_override);
  }
}

// A controller of a run that ends at once leaves a damaged snapshot where it is and
// reports, at every restore, that the plan's stock values were not restored.
TEST_F(HardwareControllerTest, ARestoreOnceControllerLeavesADamagedSnapshotInPlace) {
  rig.snapshots->damage = "expected value at line 1 column 1";
  rig.nvml.reset_rc = 999;
  {
    HardwareController controller(rig.config_with_ryzenadj(), rig.services(),
                                  ControllerAccess::RestoreOnce);
    // RestoreOnce reports the damage first and the GPU failure after it, and its apply refuses
    // because no marker can be saved.
    const auto warning = controller.restore_stock();
    ASSERT_TRUE(warning.has_value());
    EXPECT_EQ(warning->rfind("baseline_snapshot.json is damaged (expected value at line 1 column "
                             "1), so the recorded stock values could not be read",
                             0),
              0u)
        << *warning;
    EXPECT_NE(warning->find(" | NVML nvmlDeviceResetGpuLockedClocks failed (code 999)"),
              std::string::npos)
        << *warning;
    EXPECT_EQ(controller.apply(HardwareWrite{true, -20, 50.0f, 400, std::nullopt})
                  .value_or("")
                  .find("Baseline snapshot could not be saved, so no hardware value was changed"),
              0u);
  }
  // Nothing kept, nothing saved, the damage left in place.
  EXPECT_TRUE(rig.snapshots->kept.empty());
  EXPECT_TRUE(rig.snapshots->saves.empty());
  EXPECT_TRUE(rig.snapshots->damage.has_value());
  // The runs are compared with a list of equal length in which every run is only --set-coall=0.
  EXPECT_TRUE(rig.ryzenadj_runs() ==
              std::vector<std::vector<std::string>>(rig.ryzenadj_runs().size(), {"--set-coall=0"}));
}

// The active scheme could not be read, so the recorded stock plan values could not be
// checked against it: they stay recorded with the marker (a restore that cannot write
// them says so and clears nothing), no capture takes the plan's left-over values for
// stock, and once the scheme reads they are written back first.
TEST_F(HardwareControllerTest, AnUnreadableActiveSchemeKeepsTheRecordedStockPlanValues) {
  rig.snapshots->stored = BaselineSnapshot{true, kStock.scheme_guid_str, kStock, false, false, 42};
  rig.power.value("PROCTHROTTLEMAX") = {60, 60};  // what the crashed run left behind
  // Error 120 on the scheme read means the recorded plan cannot be checked against the active
  // scheme.
  rig.power.failures["PowerGetActiveScheme"] = 120;
  const std::string skipped =
      "Power plan recovery skipped: the active scheme could not be read; the recorded stock "
      "plan values were not written back";
  HardwareController controller = make();
  EXPECT_EQ(controller.info().boot_recovery_note,
            "Boot recovery attempted stock restore with warnings (" + skipped +
                "); Simulation mode forced.");
  EXPECT_TRUE(controller.release_recovery_marker().ok());  // Simulation is on disk
  EXPECT_EQ(stored().power_baselines, kStock);
  EXPECT_TRUE(stored().active_override);

  // Both restore and apply return the skipped note and write nothing; the left-over 60 remains.
  EXPECT_EQ(controller.restore_stock(), skipped);
  EXPECT_EQ(controller.apply(HardwareWrite{true, 0, 50.0f, 0, std::nullopt}), skipped);
  EXPECT_EQ(stored().power_baselines, kStock);
  EXPECT_TRUE(stored().active_override);
  for (const std::string& call : rig.power.take_calls())
    EXPECT_EQ(call.rfind("PowerWrite", 0), std::string::npos) << call;
  EXPECT_EQ(rig.power.value("PROCTHROTTLEMAX"), (test::FakePowerApi::Values{60, 60}));

  rig.power.failures.clear();  // the scheme reads again
  EXPECT_EQ(controller.apply(HardwareWrite{true, 0, 50.0f, 0, std::nullopt}), std::nullopt);
  const auto calls = rig.power.take_calls();
  ASSERT_GE(calls.size(), 2u);
  // Index 1 is checked, so exactly one call comes before the stock throttle write that precedes
  // the cap.
  EXPECT_EQ(calls[1], "PowerWriteACValueIndex PROCTHROTTLEMAX=100") << "the stock values first";
  EXPECT_EQ(stored().power_baselines, kStock);
  EXPECT_EQ(rig.power.value("PROCTHROTTLEMAX"), (test::FakePowerApi::Values{50, 50}));
  // A restore now writes stock and clears the override.
  EXPECT_EQ(controller.restore_stock(), std::nullopt);
  EXPECT_EQ(rig.power.value("PROCTHROTTLEMAX"), (test::FakePowerApi::Values{100, 100}));
  EXPECT_FALSE(stored().active_override);
}

TEST_F(HardwareControllerTest, AReadOnlyControllerLeavesADamagedSnapshotAlone) {
  rig.snapshots->damage = "expected value at line 1 column 1";
  HardwareController controller = make(AppConfig{}, ControllerAccess::ReadOnly);
  EXPECT_TRUE(rig.snapshots->kept.empty());
  EXPECT_FALSE(controller.info().boot_recovery_triggered);
}

// The boot recovery's marker is the evidence of the unclean exit: it stays in the file
// until the caller has the forced Simulation mode on disk, so that a run killed in between
// still recovers (and forces Simulation) at the next start.
TEST_F(HardwareControllerTest, TheRecoveryKeepsItsMarkerUntilTheCallerLetsItGo) {
  // Recovery resets the GPU and saves that at once, while the override stays.
  rig.snapshots->stored = BaselineSnapshot{true, kStock.scheme_guid_str, kStock, true, false, 42};
  {
    HardwareController controller(AppConfig{}, rig.services());
    EXPECT_TRUE(controller.boot_recovery_forced_simulation());
    EXPECT_TRUE(stored().active_override);
    EXPECT_FALSE(stored().gpu_locked) << "what was put back is saved at once";
    EXPECT_FALSE(controller.anything_applied());
    // A restore before the caller's save (the one-shot's) keeps it too.
    (void)controller.restore_stock();
    EXPECT_TRUE(stored().active_override);
  }  // killed before the forced Simulation reached the disk
  EXPECT_TRUE(stored().active_override);

  rig.take_journal();
  // The next start recovers again from the same override. Its final save after release clears
  // every mark.
  HardwareController next(AppConfig{}, rig.services());
  EXPECT_TRUE(next.boot_recovery_forced_simulation()) << "the next start recovers again";
  EXPECT_TRUE(stored().active_override);
  EXPECT_TRUE(next.release_recovery_marker().ok());
  EXPECT_FALSE(stored().active_override);
  const Journal journal = rig.take_journal();
  EXPECT_EQ(journal.back(), "save override=0 gpu=0 ryzenadj=0");
}

// A restore that could not check the recorded stock plan values against the active scheme
// keeps the marker with them, so that a later start writes them back.
TEST_F(HardwareControllerTest, ARestoreThatCouldNotCheckThePlanKeepsTheMarkerForTheNextStart) {
  rig.snapshots->stored = BaselineSnapshot{true, kStock.scheme_guid_str, kStock, false, false, 42};
  rig.power.value("PROCTHROTTLEMAX") = {60, 60};  // what the crashed run left behind
  rig.power.failures["PowerGetActiveScheme"] = 120;
  {
    HardwareController controller = make();
    // Releasing the marker keeps the override because the plan still needs writing back, and the
    // failing restore keeps it too.
    EXPECT_TRUE(controller.release_recovery_marker().ok());  // Simulation is on disk
    EXPECT_TRUE(stored().active_override);
    EXPECT_TRUE(controller.restore_stock().has_value());
    EXPECT_TRUE(stored().active_override) << "the recorded plan is still to be written back";
    EXPECT_EQ(stored().power_baselines, kStock);
  }
  EXPECT_TRUE(stored().active_override);

  rig.power.failures.clear();  // the next start reads the scheme
  // With the scheme readable, the next start writes the stock plan.
  HardwareController next(AppConfig{}, rig.services());
  EXPECT_TRUE(next.boot_recovery_forced_simulation());
  EXPECT_EQ(rig.power.value("PROCTHROTTLEMAX"), (test::FakePowerApi::Values{100, 100}));
}

// baseline_snapshot.json held open by another program while the program starts: it is
// unread, not damaged. Nothing copies it aside or replaces it, nothing that would need its
// stock record is written, and once it reads the boot recovery runs from it.
TEST_F(HardwareControllerTest, AnUnreadSnapshotIsLeftAloneUntilItReadsThenRecoveredFrom) {
  rig.snapshots->stored = BaselineSnapshot{true, kStock.scheme_guid_str, kStock, false, false, 42};
  // unread makes the fake store report the file as unreadable with this text.
  rig.snapshots->unread =
      "could not be read: The process cannot access the file because it is being used by "
      "another process. (os error 32)";
  rig.power.value("PROCTHROTTLEMAX") = {60, 60};  // what the crashed run left behind
  HardwareController controller = make(rig.config_with_ryzenadj());
  // No recovery runs, and one log line reports the unread file.
  EXPECT_FALSE(controller.boot_recovery_forced_simulation());
  EXPECT_TRUE(controller.snapshot_unread());
  ASSERT_EQ(rig.log_lines.size(), 1u);
  EXPECT_EQ(rig.log_lines[0].rfind("baseline_snapshot.json could not be read (could not be read: "
                                   "The process cannot access the file",
                                   0),
            0u)
      << rig.log_lines[0];

  // Live decisions and restores meanwhile: nothing written, nothing saved, nothing kept.
  const auto warning = controller.apply(HardwareWrite{true, -20, 50.0f, 400, 90});
  ASSERT_TRUE(warning.has_value());
  EXPECT_NE(warning->find("no hardware value was changed"), std::string::npos) << *warning;
  EXPECT_TRUE(controller.restore_stock().has_value());
  // read_snapshot_again returns false while the file still cannot be read.
  EXPECT_FALSE(controller.read_snapshot_again());
  EXPECT_TRUE(rig.take_journal().empty());
  EXPECT_TRUE(rig.ryzenadj_runs().empty());
  EXPECT_TRUE(rig.snapshots->saves.empty());
  EXPECT_TRUE(rig.snapshots->kept.empty());
  EXPECT_EQ(stored().power_baselines, kStock);
  EXPECT_EQ(rig.power.value("PROCTHROTTLEMAX"), (test::FakePowerApi::Values{60, 60}));

  // Let go: the next read takes it, and the recovery runs from what it records.
  rig.snapshots->unread.reset();
  // Once the file reads, recovery runs from its record as it would at startup.
  EXPECT_TRUE(controller.read_snapshot_again());
  EXPECT_FALSE(controller.snapshot_unread());
  EXPECT_TRUE(controller.boot_recovery_forced_simulation());
  EXPECT_EQ(controller.info().boot_recovery_note, kDetectedUncleanExitNote);
  EXPECT_EQ(rig.power.value("PROCTHROTTLEMAX"), (test::FakePowerApi::Values{100, 100}));
  EXPECT_TRUE(stored().active_override) << "until the forced Simulation is on disk";
  EXPECT_TRUE(controller.release_recovery_marker().ok());
  EXPECT_FALSE(stored().active_override);
  EXPECT_TRUE(rig.snapshots->kept.empty());
}

// Still unread when the run ends: the file is left as it is, and the run wrote nothing.
TEST_F(HardwareControllerTest, AnUnreadSnapshotStillHeldAtTheEndIsLeftAsItIs) {
  // The file records every mark, yet with the file unread no reset is attempted under either
  // access.
  for (const auto access : {ControllerAccess::ReadWrite, ControllerAccess::RestoreOnce}) {
    HardwareRig fresh;
    const BaselineSnapshot file{true, kStock.scheme_guid_str, kStock, true, true, 42};
    fresh.snapshots->stored = file;
    fresh.snapshots->unread = "could not be read: Access is denied. (os error 5)";
    {
      HardwareController controller(fresh.config_with_ryzenadj(), fresh.services(), access);
      const auto warning = controller.restore_stock();
      ASSERT_TRUE(warning.has_value());
      EXPECT_NE(warning->find("the file was left as it is"), std::string::npos) << *warning;
    }
    EXPECT_EQ(fresh.snapshots->stored, file);
    EXPECT_TRUE(fresh.snapshots->saves.empty());
    EXPECT_TRUE(fresh.ryzenadj_runs().empty());
  }
}

}  // namespace
}  // namespace corvane

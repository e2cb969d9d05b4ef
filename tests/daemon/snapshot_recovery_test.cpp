// The boot recovery from baseline_snapshot.json as the daemon's start and cycles carry it
// out: the Simulation mode it forces reaches the disk (config.json, or owed in
// watchdog_state.json) before its marker leaves the snapshot, so that a run killed at any
// moment leaves the one or the other; and a snapshot held open by another program while
// the program starts is recovered from once it reads.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "daemon/daemon_core.h"
#include "daemon/daemon_startup.h"
#include "daemon/live_daemon_hardware.h"
#include "platform/paths.h"
#include "support/fake_daemon_hardware.h"
#include "support/faulty_disk.h"
#include "support/hardware/hardware_rig.h"

namespace corvane {
namespace {

using Lines = std::vector<std::string>;

// A GPU clock lock the previous run left behind.
const BaselineSnapshot kLeftLocked{true, "", std::nullopt, true, false, 42};

class SnapshotRecovery : public ::testing::Test {
 protected:
  void SetUp() override { config.tuning.control_mode = ControlMode::LiveHardware; }

  // watchdog_state.json, config.json and corvane.log, their saves on the rig's journal
  // beside the snapshot's.
  DaemonIo io() {
    DaemonIo io;
    io.clock = &rig.clock;
    io.read_watchdog = [this] { return watchdog_file; };
    io.save_watchdog = [this](const WatchdogDiskState& image) -> Status {
      if (watchdog_refused) {
        note("save watchdog_state.json failed");
        return make_error("rename watchdog state: Access is denied. (os error 5)");
      }
      note(image.simulation_owed ? "save watchdog_state.json owing Simulation"
                                 : "save watchdog_state.json");
      return ok_status();
    };
    io.save_config = [this](const AppConfig& c) -> Status {
      if (config_refused) {
        note("save config.json failed");
        return make_error("write temp config: Access is denied. (os error 5)");
      }
      note(c.tuning.control_mode == ControlMode::Simulation ? "save config.json Simulation"
                                                            : "save config.json Live");
      return ok_status();
    };
    io.log_line = [this](std::string_view line) { log.emplace_back(line); };
    return io;
  }
  // Where the saves of config.json and the watchdog file are noted: the rig's journal,
  // unless a test gives another timeline.
  void note(std::string line) {
    if (timeline) {
      timeline(std::move(line));
    } else {
      rig.journal.push_back(std::move(line));
    }
  }
  // Every save, in the order it reached the disk.
  Lines saves() {
    Lines out;
    for (std::string& line : rig.take_journal())
      if (line.rfind("save", 0) == 0) out.push_back(std::move(line));
    return out;
  }

  test::HardwareRig rig;
  AppConfig config;
  WatchdogFileRead watchdog_file;  // empty: no file
  bool config_refused = false;
  bool watchdog_refused = false;
  std::vector<std::string> log;
  std::function<void(std::string)> timeline;
};

WatchdogFileRead clean_watchdog_file() {
  WatchdogFileRead file;
  file.state.emplace();
  file.state->cpu = DomainWatchdogState::fresh("CPU", -80);
  file.state->gpu = DomainWatchdogState::fresh("GPU", -80);
  return file;
}

TEST_F(SnapshotRecovery, AtStartTheForcedSimulationIsOnDiskBeforeTheMarkerGoes) {
  struct Case {
    const char* name;
    bool config_refused;
    bool watchdog_file;
    bool watchdog_refused;
    Lines saves;
  };
  const std::string held = "save override=1 gpu=0 ryzenadj=0";
  const std::string cleared = "save override=0 gpu=0 ryzenadj=0";
  const std::vector<Case> cases{
      {"config.json takes it", false, false, false, {held, "save config.json Simulation", cleared}},
      {"config.json refuses it: owed in the watchdog file first",
       true,
       true,
       false,
       {held, "save config.json failed", "save watchdog_state.json owing Simulation", cleared}},
      {"neither takes it: the marker stays for the next start",
       true,
       true,
       true,
       {held, "save config.json failed", "save watchdog_state.json failed"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rig.snapshots->stored = kLeftLocked;
    rig.take_journal();
    config.tuning.control_mode = ControlMode::LiveHardware;
    config_refused = c.config_refused;
    watchdog_refused = c.watchdog_refused;
    watchdog_file = c.watchdog_file ? clean_watchdog_file() : WatchdogFileRead{};

    LiveDaemonHardware hardware(HardwareController(config, rig.services()));
    const PreparedDaemon prepared = prepare_daemon(config, hardware, io());
    EXPECT_EQ(saves(), c.saves);
    EXPECT_EQ(config.tuning.control_mode, ControlMode::Simulation);
    EXPECT_EQ(prepared.shared.latest.control_mode, ControlMode::Simulation)
        << "the first sample is taken in the forced mode";
    EXPECT_EQ(rig.snapshots->stored->active_override, c.saves.back() != cleared);
  }

  // The marker that stayed brings the recovery, and Simulation, at the next start.
  HardwareController next(config, rig.services());
  EXPECT_TRUE(next.boot_recovery_forced_simulation());
}

// A snapshot that another program holds open while the program starts: the start learns
// nothing from it and writes nothing that would need it; the cycle after it is let go
// runs the recovery, forces Simulation (on disk before the marker goes) and the window
// hears of it.
TEST_F(SnapshotRecovery, ASnapshotHeldAtStartIsRecoveredFromOnceItReads) {
  test::TempDir dir;
  test::FaultyDisk disk;
  const std::string path = join_path(dir.path(), "baseline_snapshot.json");
  const std::string text = serialize_baseline_snapshot(kLeftLocked).value();
  std::ofstream(path, std::ios::binary) << text;
  disk.unreadable.insert(path);
  HardwareServices services = rig.services();
  services.snapshots = std::make_shared<FileSnapshotStore>(disk, path, rig.clock);

  auto hardware = std::make_unique<LiveDaemonHardware>(HardwareController(config, services));
  PreparedDaemon prepared = prepare_daemon(config, *hardware, io());
  EXPECT_EQ(config.tuning.control_mode, ControlMode::LiveHardware) << "nothing is known yet";
  SharedStatus shared = make_shared_status(std::move(prepared.shared));
  DaemonCore core(std::move(hardware), std::move(prepared.state), config, shared, RepaintHandle{},
                  io());
  for (int i = 0; i < 3; ++i) {
    rig.clock.advance_ms(1000);
    core.cycle();
  }
  Lines journal = rig.take_journal();
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "nvmlDeviceResetGpuLockedClocks"), 0);
  EXPECT_EQ(std::count_if(journal.begin(), journal.end(),
                          [](const std::string& l) { return l.rfind("save", 0) == 0; }),
            0)
      << ::testing::PrintToString(journal);
  EXPECT_EQ(disk.StdFileSystem::read_file(path).value(), text) << "not replaced before it was read";
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    EXPECT_EQ(entry.path().filename().string().find(".damaged-"), std::string::npos);

  disk.unreadable.clear();  // the other program let go
  rig.clock.advance_ms(1000);
  core.cycle();
  journal = rig.take_journal();
  const auto reset = std::find(journal.begin(), journal.end(), "nvmlDeviceResetGpuLockedClocks");
  const auto saved = std::find(journal.begin(), journal.end(), "save config.json Simulation");
  ASSERT_NE(reset, journal.end()) << ::testing::PrintToString(journal);
  ASSERT_NE(saved, journal.end()) << ::testing::PrintToString(journal);
  EXPECT_LT(reset, saved);
  EXPECT_EQ(core.config().tuning.control_mode, ControlMode::Simulation);
  const BaselineSnapshot after = parse_baseline_snapshot(disk.read_file(path).value()).value();
  EXPECT_FALSE(after.active_override);
  EXPECT_FALSE(after.gpu_locked);

  const SharedState state = snapshot_shared_state(shared);
  EXPECT_EQ(state.simulation_forced, 1u);
  const auto recovery =
      std::find_if(state.events.begin(), state.events.end(),
                   [](const EventLogEntry& e) { return e.category == "RECOVERY"; });
  ASSERT_NE(recovery, state.events.end());
  EXPECT_EQ(recovery->message, kDetectedUncleanExitNote);
}

// The late recovery follows the same order as the start's: config.json first, or the
// watchdog file owing Simulation, and only then may the marker go.
TEST_F(SnapshotRecovery, ALateRecoveryRecordsSimulationBeforeLettingTheMarkerGo) {
  struct Case {
    const char* name;
    bool config_refused;
    bool watchdog_refused;
    Lines calls;  // the fake hardware's calls and the saves, from the late read on
  };
  const std::vector<Case> cases{
      {"config.json takes it",
       false,
       false,
       {"snapshot read", "save config.json Simulation", "release marker"}},
      {"owed in the watchdog file",
       true,
       false,
       {"snapshot read", "save config.json failed", "save watchdog_state.json owing Simulation",
        "release marker"}},
      {"neither",
       true,
       true,
       {"snapshot read", "save config.json failed", "save watchdog_state.json failed"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto hw = std::make_shared<test::FakeHardwareRecord>();
    hw->steady = test::quiet_sample();
    hw->snapshot_held = true;
    hw->snapshot_recovers = true;
    config.tuning.control_mode = ControlMode::LiveHardware;
    config_refused = c.config_refused;
    watchdog_refused = c.watchdog_refused;
    watchdog_file = clean_watchdog_file();
    // The saves go on the fake hardware's timeline, beside its own calls.
    timeline = [hw](std::string line) {
      hw->locked([&line](test::FakeHardwareRecord& r) { r.calls.push_back(std::move(line)); });
    };
    test::FakeDaemonHardware start_hardware(hw);
    PreparedDaemon prepared = prepare_daemon(config, start_hardware, io());
    DaemonCore core(std::make_unique<test::FakeDaemonHardware>(hw), std::move(prepared.state),
                    config, make_shared_status(std::move(prepared.shared)), RepaintHandle{}, io());
    core.cycle();
    hw->locked([](test::FakeHardwareRecord& r) {
      r.calls.clear();
      r.snapshot_held = false;
    });
    core.cycle();
    Lines calls;
    for (const std::string& call : hw->call_log())
      if (call != "sample" && call.rfind("apply", 0) != 0) calls.push_back(call);
    EXPECT_EQ(calls, c.calls);
    EXPECT_EQ(core.config().tuning.control_mode, ControlMode::Simulation);
    EXPECT_EQ(core.state().simulation_owed, c.config_refused);
  }
}

}  // namespace
}  // namespace corvane

// watchdog_state.json held open by another program (a scan) while the program starts: the
// start cannot read it and locks both domains; the file must still hold its own, stricter
// records after the run, however it ends.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "daemon/daemon_core.h"
#include "daemon/daemon_startup.h"
#include "daemon/watchdog_boot_check.h"
#include "daemon/watchdog_state_file.h"
#include "support/fake_clock.h"
#include "support/fake_daemon_hardware.h"
#include "support/fake_environment.h"
#include "support/faulty_disk.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

// What the file learned over earlier runs: floors raised to -80 and -60 mV, two CPU faults
// and one GPU fault, a verified CPU offset of -40 mV.
WatchdogDiskState learned_image() {
  WatchdogDiskState s;
  s.cpu = DomainWatchdogState::fresh("CPU", -80);
  s.cpu.verified_stable_mv = -40;
  s.cpu.consecutive_faults = 2;
  s.gpu = DomainWatchdogState::fresh("GPU", -60);
  s.gpu.consecutive_faults = 1;
  return s;
}

// The same file left by a run that crashed while it probed the GPU at -25 mV, after -20 mV
// had held.
WatchdogDiskState crashed_in_gpu_probe_image() {
  WatchdogDiskState s = learned_image();
  s.clean_shutdown = false;
  s.gpu.pending_mv = -25;
  s.gpu.verified_stable_mv = -20;
  s.gpu.dirty_boot_flag = true;
  return s;
}

class WatchdogLateRead : public ::testing::Test {
 protected:
  void SetUp() override {
    env.variables["LOCALAPPDATA"] = dir.path();
    config.tuning.control_mode = ControlMode::LiveHardware;
    config.tuning.cpu_safe_floor_mv = -110;
    config.tuning.gpu_safe_floor_mv = -125;
    hw->steady = test::quiet_sample();
  }
  std::string path() const { return watchdog_state_path(env, false); }
  void write_image(const WatchdogDiskState& image) {
    std::filesystem::create_directories(std::filesystem::path(path()).parent_path());
    std::ofstream(path(), std::ios::binary) << watchdog_state_to_json(image).value();
  }
  WatchdogDiskState on_disk() const {
    return watchdog_state_from_json(disk.read_file(path()).value()).value();
  }
  DaemonIo io() {
    DaemonIo io;
    io.clock = &clock;
    io.read_watchdog = [this] { return store.read_keeping_damaged(); };
    io.save_watchdog = [this](const WatchdogDiskState& image) { return store.save(image); };
    io.save_config = [](const AppConfig&) { return ok_status(); };
    io.log_line = [this](std::string_view line) { log.emplace_back(line); };
    return io;
  }
  // The start with the file held, then the daemon as it runs on.
  DaemonCore& start_while_held() {
    disk.unreadable.insert(path());
    test::FakeDaemonHardware hardware(hw);
    PreparedDaemon prepared = prepare_daemon(config, hardware, io());
    core = std::make_unique<DaemonCore>(
        std::make_unique<test::FakeDaemonHardware>(hw), std::move(prepared.state), config,
        make_shared_status(std::move(prepared.shared)), RepaintHandle{}, io());
    return *core;
  }
  bool logged(std::string_view start) const {
    for (const std::string& line : log)
      if (line.rfind(start, 0) == 0) return true;
    return false;
  }

  test::TempDir dir;
  test::FakeEnvironment env;
  test::FakeClock clock;
  test::FaultyDisk disk;
  WatchdogStateStore store{disk, env, false, clock};
  AppConfig config;
  std::shared_ptr<test::FakeHardwareRecord> hw = std::make_shared<test::FakeHardwareRecord>();
  std::vector<std::string> log;
  std::unique_ptr<DaemonCore> core;
};

TEST_F(WatchdogLateRead, AFileHeldAtStartIsNotDamageAndIsNotReplacedUntilItIsRead) {
  write_image(learned_image());
  const std::string text = disk.read_file(path()).value();
  disk.unreadable.insert(path());
  const WatchdogFileRead read = store.read_keeping_damaged();
  ASSERT_TRUE(read.damage);
  EXPECT_TRUE(read.unread);
  EXPECT_FALSE(read.kept_as);
  EXPECT_FALSE(read.keep_error) << "what cannot be read is not copied either";
  EXPECT_EQ(damaged_watchdog_log_line(read).rfind("watchdog_state.json could not be read: ", 0), 0u)
      << damaged_watchdog_log_line(read);
  EXPECT_EQ(damaged_watchdog_lock_note(read).find("damaged"), std::string::npos)
      << damaged_watchdog_lock_note(read);
  EXPECT_EQ(damaged_watchdog_event_text(read).find("damaged"), std::string::npos);

  disk.unreadable.clear();  // the other program let go
  WatchdogDiskState fresh;
  fresh.cpu = DomainWatchdogState::fresh("CPU", -110);
  fresh.gpu = DomainWatchdogState::fresh("GPU", -125);
  const Status refused = store.save(fresh);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().rfind("watchdog_state.json could not be read: ", 0), 0u)
      << refused.error();
  EXPECT_EQ(disk.read_file(path()).value(), text);

  const WatchdogFileRead again = store.read_keeping_damaged();
  ASSERT_TRUE(again.state);
  EXPECT_FALSE(again.unread);
  EXPECT_TRUE(store.save(*again.state));
}

TEST_F(WatchdogLateRead, TheCleanExitAfterTheFileWasReleasedKeepsItsStricterRecords) {
  write_image(learned_image());
  DaemonCore& daemon = start_while_held();
  EXPECT_TRUE(daemon.state().cpu_domain.safe_mode_locked);
  EXPECT_TRUE(daemon.state().gpu_domain.safe_mode_locked);
  EXPECT_TRUE(logged("watchdog_state.json could not be read: ")) << ::testing::PrintToString(log);
  ASSERT_TRUE(daemon.state().watchdog_lock_note);
  EXPECT_EQ(daemon.state().watchdog_lock_note->find("damaged"), std::string::npos);

  disk.unreadable.clear();
  EXPECT_TRUE(daemon.handle(DaemonCommand{DaemonCommand::Shutdown{}}));

  const WatchdogDiskState after = on_disk();
  EXPECT_TRUE(after.clean_shutdown);
  EXPECT_EQ(after.cpu.safe_floor_mv, -80);
  EXPECT_EQ(after.gpu.safe_floor_mv, -60);
  EXPECT_EQ(after.cpu.consecutive_faults, 2u);
  EXPECT_EQ(after.gpu.consecutive_faults, 1u);
  // The lock of the start stays until the user lifts it, and with it the note.
  EXPECT_TRUE(after.cpu.safe_mode_locked);
  EXPECT_TRUE(after.gpu.safe_mode_locked);
  EXPECT_EQ(after.cpu.verified_stable_mv, 0);
  EXPECT_TRUE(after.lock_note);
  EXPECT_TRUE(logged("watchdog_state.json could be read again"));
}

TEST_F(WatchdogLateRead, AnUnlockBeforeTheFileReadsDoesNotLoseWhatItLearned) {
  WatchdogDiskState image = learned_image();
  write_image(image);
  DaemonCore& daemon = start_while_held();
  daemon.handle(DaemonCommand{DaemonCommand::UnlockSafeMode{}});
  clock.advance_ms(1000);
  daemon.cycle();  // still held: nothing changes
  EXPECT_EQ(daemon.state().cpu_domain.safe_floor_mv, -110);

  disk.unreadable.clear();
  clock.advance_ms(1000);
  daemon.cycle();  // taken in before anything is decided
  EXPECT_EQ(daemon.state().cpu_domain.safe_floor_mv, -80);
  EXPECT_EQ(daemon.state().gpu_domain.safe_floor_mv, -60);
  EXPECT_EQ(daemon.state().cpu_domain.consecutive_faults, 2u);
  EXPECT_FALSE(daemon.state().cpu_domain.safe_mode_locked) << "the file held no lock";
  // The verified offset starts again from stock: the shallower of file and memory.
  EXPECT_EQ(daemon.state().cpu_domain.verified_stable_mv, 0);

  daemon.handle(DaemonCommand{DaemonCommand::Shutdown{}});
  EXPECT_EQ(on_disk().cpu.safe_floor_mv, -80);
  EXPECT_EQ(on_disk().cpu.consecutive_faults, 2u);
}

TEST_F(WatchdogLateRead, ALockTheFileRecordsComesBackAfterAnUnlockBeforeItRead) {
  WatchdogDiskState image = learned_image();
  image.gpu.safe_mode_locked = true;
  image.gpu.consecutive_faults = 0;  // locked by the user's earlier run, not by a count
  image.lock_note = "GPU undervolt locked at stock after a fault.";
  write_image(image);
  DaemonCore& daemon = start_while_held();
  daemon.handle(DaemonCommand{DaemonCommand::UnlockSafeMode{}});
  EXPECT_FALSE(daemon.state().gpu_domain.safe_mode_locked);

  disk.unreadable.clear();
  clock.advance_ms(1000);
  daemon.cycle();
  // The file's lock is the stricter record: it holds until the user lifts it again.
  EXPECT_TRUE(daemon.state().gpu_domain.safe_mode_locked);
  EXPECT_FALSE(daemon.state().cpu_domain.safe_mode_locked) << "the file held no CPU lock";

  daemon.handle(DaemonCommand{DaemonCommand::Shutdown{}});
  EXPECT_TRUE(on_disk().gpu.safe_mode_locked);
}

TEST_F(WatchdogLateRead, ACrashTheFileShowsIsCountedAndTheNextStartOwesSimulation) {
  write_image(crashed_in_gpu_probe_image());
  DaemonCore& daemon = start_while_held();
  disk.unreadable.clear();
  daemon.handle(DaemonCommand{DaemonCommand::Shutdown{}});

  const WatchdogDiskState after = on_disk();
  EXPECT_EQ(after.gpu.consecutive_faults, 2u);
  EXPECT_EQ(after.gpu.safe_floor_mv, -20);
  EXPECT_FALSE(after.gpu.pending_mv);
  EXPECT_TRUE(after.simulation_owed);
}

// The run that counted the crash late stayed in Live Hardware mode, so the Simulation
// mode the next start forces was never forced before: its reason says how it came about.
TEST_F(WatchdogLateRead, TheNextStartSaysWhySimulationIsOwedAfterALateCount) {
  write_image(crashed_in_gpu_probe_image());
  DaemonCore& daemon = start_while_held();
  disk.unreadable.clear();
  clock.advance_ms(1000);
  daemon.cycle();
  EXPECT_EQ(daemon.config().tuning.control_mode, ControlMode::LiveHardware);
  daemon.handle(DaemonCommand{DaemonCommand::Shutdown{}});
  ASSERT_TRUE(on_disk().simulation_owed);

  log.clear();
  AppConfig next = config;
  test::FakeDaemonHardware hardware(hw);
  const PreparedDaemon started = prepare_daemon(next, hardware, io());
  EXPECT_EQ(next.tuning.control_mode, ControlMode::Simulation);
  EXPECT_FALSE(started.state.simulation_owed);
  const std::string reason =
      "Simulation mode forced: an earlier run found an unclean exit and left Simulation mode "
      "owed to the next start (config.json could not be saved with it, or the exit was counted "
      "only after that run had started, once watchdog_state.json could be read).";
  EXPECT_EQ(log, std::vector<std::string>{"Watchdog at start: " + reason});
}

TEST_F(WatchdogLateRead, AFileStillHeldAtTheEndIsLeftAsItIs) {
  write_image(learned_image());
  const std::string text = disk.read_file(path()).value();
  DaemonCore& daemon = start_while_held();
  daemon.handle(DaemonCommand{DaemonCommand::Shutdown{}});
  disk.unreadable.clear();
  EXPECT_EQ(disk.read_file(path()).value(), text);
  EXPECT_TRUE(logged("watchdog_state.json still could not be read"));
}

}  // namespace
}  // namespace corvane

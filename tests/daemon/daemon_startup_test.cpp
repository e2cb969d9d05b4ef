/*
 * Tests prepare_daemon, which builds the starting watchdog state and the first published shared
 * state from the configuration, the fake hardware and the watchdog file. StartupRig stands in for
 * the disk: io() supplies a fake clock and callbacks that record config saves, watchdog saves and
 * log lines. Its disk list keeps log lines and config saves in the order they happened. When
 * read_only is set, the io is wrapped by read_only_daemon_io. The tests cover a clean start, boot
 * recovery, a dirty exit, a read-only instance, the boot check on a pending probe, a damaged file
 * and a forced Simulation that config.json could not save.
 */
#include <gtest/gtest.h>

#include "daemon/daemon_startup.h"
#include "daemon/watchdog_boot_check.h"
#include "daemon/watchdog_settlement.h"
#include "support/fake_clock.h"
#include "daemon_test_support.h"
#include "support/fake_daemon_hardware.h"

namespace corvane {
namespace {

using Lines = std::vector<std::string>;

struct StartupRig {
  test::FakeClock clock;
  // Shared with each FakeDaemonHardware built in prepare, so what the hardware records outlives
  // it.
  std::shared_ptr<test::FakeHardwareRecord> hw = std::make_shared<test::FakeHardwareRecord>();
  // What read_watchdog hands prepare_daemon: a parsed state, or damage text with the name the
  // damaged file was kept as.
  WatchdogFileRead file;
  std::vector<AppConfig> saved_configs;
  std::optional<std::string> config_refusal;  // set: every save of config.json fails so
  std::vector<WatchdogDiskState> saved_watchdog;
  std::vector<std::string> log_lines;
  AppConfig config;
  HardwareInfo info = test::test_hardware_info();
  // Passed to FakeDaemonHardware as the hardware's boot-recovery flag.
  bool boot_recovery = false;
  std::optional<ReadOnlyInstance> read_only;
  Lines disk;  // corvane.log lines and config.json saves, in the order they happened

  // The first scripted sample fixes the time label that every event carries and the 4700 MHz clock
  // that becomes cpu_base_mhz. The config starts in Live Hardware, so any forced Simulation shows
  // as a change.
  StartupRig() {
    TelemetryReading first = test::quiet_sample();
    first.time_label = "08:15:30";
    first.cpu_max_mhz = 4700;
    hw->samples.push_back(first);
    hw->steady = test::quiet_sample();
    config.tuning.control_mode = ControlMode::LiveHardware;
  }
  DaemonIo io() {
    DaemonIo io;
    io.clock = &clock;
    io.read_watchdog = [this] { return file; };
    io.save_config = [this](const AppConfig& c) -> Status {
      // With a refusal set, every save fails with that text and leaves a failed entry in disk, so
      // the tests can follow an owed Simulation.
      if (config_refusal) {
        disk.push_back("save config.json failed");
        return make_error(*config_refusal);
      }
      saved_configs.push_back(c);
      disk.push_back("save config.json");
      return ok_status();
    };
    io.save_watchdog = [this](const WatchdogDiskState& image) {
      saved_watchdog.push_back(image);
      return ok_status();
    };
    io.log_line = [this](std::string_view line) {
      log_lines.emplace_back(line);
      disk.push_back("log " + std::string(line));
    };
    // The read-only tests then check that neither saved_configs nor saved_watchdog received
    // anything.
    return read_only ? read_only_daemon_io(std::move(io), *read_only) : io;
  }
  PreparedDaemon prepare() {
    test::FakeDaemonHardware hardware(hw, info, boot_recovery);
    return prepare_daemon(config, hardware, io());
  }
  // Renders each event as "time category: message", with "! " in place of ": " for warnings, to
  // match the expected strings.
  static Lines lines(const SharedState& s) {
    Lines out;
    for (const EventLogEntry& e : s.events)
      out.push_back(e.time + " " + e.category + (e.warning ? "! " : ": ") + e.message);
    return out;
  }
};

// A clean start logs only the initialization event and keeps Live Hardware without saving
// config.json. The first sample is both latest and the only history entry, and each domain starts
// fresh at the configured safe floor.
TEST(DaemonStartup, CleanStartKeepsTheModeAndLogsOneLine) {
  StartupRig rig;
  PreparedDaemon p = rig.prepare();
  EXPECT_EQ(StartupRig::lines(p.shared), Lines{"08:15:30 DAEMON: Daemon initialized in LIVE "
                                               "HARDWARE mode (CPU: Test CPU | GPU: Test GPU)"});
  EXPECT_EQ(rig.config.tuning.control_mode, ControlMode::LiveHardware);
  EXPECT_TRUE(rig.saved_configs.empty());
  // The first sample taken with the configuration's mode and policy.
  EXPECT_EQ(p.shared.latest.time_label, "08:15:30");
  EXPECT_EQ(p.shared.latest.control_mode, ControlMode::LiveHardware);
  ASSERT_EQ(p.shared.history.size(), 1u);
  EXPECT_EQ(p.shared.history.front(), p.shared.latest);
  EXPECT_EQ(p.shared.hardware, rig.info);
  EXPECT_EQ(p.state.cpu_base_mhz, 4700u);  // the largest clock known
  EXPECT_EQ(p.state.cpu_domain,
            DomainWatchdogState::fresh("CPU", rig.config.tuning.cpu_safe_floor_mv));
}

// Boot recovery plus a dirty file with a CPU probe pending gives three events in order: init in
// Simulation, RECOVERY, then the WATCHDOG dirty-exit text. Simulation is saved to config.json. The
// CPU record is backed off: safe floor at the verified -20 mV, one fault counted, the probe
// dropped.
TEST(DaemonStartup, RecoveryAndDirtyExitForceSimulationAndLogInOrder) {
  StartupRig rig;
  rig.boot_recovery = true;
  rig.info.boot_recovery_note =
      "Detected unclean prior exit; hardware restored to stock and Simulation mode forced.";
  WatchdogDiskState file;
  file.clean_shutdown = false;
  file.cpu = DomainWatchdogState::fresh("CPU", -80);
  file.cpu.verified_stable_mv = -20;
  file.cpu.pending_mv = -25;
  file.cpu.dirty_boot_flag = true;
  file.gpu = DomainWatchdogState::fresh("GPU", -80);
  rig.file.state = file;

  PreparedDaemon p = rig.prepare();
  EXPECT_EQ(StartupRig::lines(p.shared),
            (Lines{"08:15:30 DAEMON: Daemon initialized in SIMULATION (READ-ONLY) mode (CPU: Test "
                   "CPU | GPU: Test GPU)",
                   "08:15:30 RECOVERY! Detected unclean prior exit; hardware restored to stock and "
                   "Simulation mode forced.",
                   std::string("08:15:30 WATCHDOG! ") + kDirtyExitEventText}));
  EXPECT_EQ(rig.config.tuning.control_mode, ControlMode::Simulation);
  ASSERT_FALSE(rig.saved_configs.empty());
  EXPECT_EQ(rig.saved_configs.back().tuning.control_mode, ControlMode::Simulation);
  // The daemon starts from the backed-off records.
  EXPECT_EQ(p.state.cpu_domain.safe_floor_mv, -20);
  EXPECT_EQ(p.state.cpu_domain.consecutive_faults, 1u);
  EXPECT_FALSE(p.state.cpu_domain.pending_mv);
  // The first sample was taken after the recovery forced Simulation.
  EXPECT_EQ(p.shared.latest.control_mode, ControlMode::Simulation);
}

// Both start-up findings go to the log before config.json is saved. A clean start writes neither
// log lines nor config.
TEST(DaemonStartup, WhatTheStartFoundReachesTheLogBeforeEachSave) {
  StartupRig rig;
  rig.boot_recovery = true;
  rig.info.boot_recovery_note =
      "Detected unclean prior exit; hardware restored to stock and Simulation mode forced.";
  WatchdogDiskState file;
  file.cpu = DomainWatchdogState::fresh("CPU", -80);
  file.gpu = DomainWatchdogState::fresh("GPU", -80);
  file.gpu.pending_mv = -5;
  rig.file.state = file;
  (void)rig.prepare();
  EXPECT_EQ(rig.disk, (Lines{"log Boot recovery at start: Detected unclean prior exit; hardware "
                             "restored to stock and Simulation mode forced.",
                             std::string("log Watchdog at start: ") + kDirtyExitEventText,
                             "save config.json"}));

  StartupRig clean;
  (void)clean.prepare();
  EXPECT_TRUE(clean.disk.empty());
}

// A pending GPU probe alone, without boot recovery, gives init plus one WATCHDOG event and a
// single config save. The first sample already runs in Simulation.
TEST(DaemonStartup, DirtyExitAloneForcesSimulation) {
  StartupRig rig;
  WatchdogDiskState file;
  file.cpu = DomainWatchdogState::fresh("CPU", -80);
  file.gpu = DomainWatchdogState::fresh("GPU", -80);
  file.gpu.pending_mv = -5;
  rig.file.state = file;
  PreparedDaemon p = rig.prepare();
  EXPECT_EQ(p.shared.events.size(), 2u);
  EXPECT_EQ(p.shared.events.back().category, "WATCHDOG");
  EXPECT_EQ(rig.config.tuning.control_mode, ControlMode::Simulation);
  EXPECT_EQ(rig.saved_configs.size(), 1u);
  // The first sample is taken in the mode the settling forced.
  EXPECT_EQ(p.shared.latest.control_mode, ControlMode::Simulation);
}

// A pending probe that a writing instance would count as a fault leaves the GPU record fresh here.
// Nothing is saved, and the reason stays in shared state for the window.
TEST(DaemonStartup, AReadOnlyInstanceRunsSimulationWithoutSavingOrCountingTheWatchdog) {
  StartupRig rig;
  rig.read_only = ReadOnlyInstance{"another Corvane instance holds the machine-wide hardware lock",
                                   false, std::nullopt};
  WatchdogDiskState file;  // a probe left pending: a writing instance would count a fault
  file.cpu = DomainWatchdogState::fresh("CPU", -80);
  file.gpu = DomainWatchdogState::fresh("GPU", -80);
  file.gpu.pending_mv = -5;
  rig.file.state = file;
  PreparedDaemon p = rig.prepare();
  EXPECT_EQ(StartupRig::lines(p.shared),
            (Lines{"08:15:30 DAEMON: Daemon initialized in SIMULATION (READ-ONLY) mode (CPU: Test "
                   "CPU | GPU: Test GPU)",
                   "08:15:30 HARDWARE! Read-only instance (another Corvane instance holds the "
                   "machine-wide hardware "
                   "lock): Simulation mode forced; no hardware value, setting or state file is "
                   "written, so settings changed here are not saved."}));
  EXPECT_EQ(rig.config.tuning.control_mode, ControlMode::Simulation);
  EXPECT_TRUE(rig.saved_configs.empty());
  EXPECT_EQ(p.state.gpu_domain,
            DomainWatchdogState::fresh("GPU", rig.config.tuning.gpu_safe_floor_mv));
  EXPECT_EQ(p.shared.latest.control_mode, ControlMode::Simulation);
  // The window keeps saying it for as long as the instance runs.
  EXPECT_EQ(p.shared.read_only_reason,
            "another Corvane instance holds the machine-wide hardware lock");
}

// Beside another user's lock this user's own boot recovery ran before the daemon: the
// read-only text makes that exception instead of claiming that nothing was written, and
// the window hears what the recovery put back.
TEST(DaemonStartup, AReadOnlyInstanceAfterItsOwnBootRecoveryDoesNotClaimToHaveWrittenNothing) {
  const std::string note =
      "Detected unclean prior exit; hardware restored to stock and Simulation mode forced.";
  const std::string exception =
      "08:15:30 HARDWARE! Read-only instance (another user's Corvane instance holds the "
      "machine-wide hardware lock): Simulation mode forced; apart from this user's own boot "
      "recovery at start, no hardware value, setting or state file is written, so settings "
      "changed here are not saved.";
  const std::string started =
      "08:15:30 DAEMON: Daemon initialized in SIMULATION (READ-ONLY) mode (CPU: Test CPU | GPU: "
      "Test GPU)";
  // With a recovery note, the RECOVERY event sits between init and the exception text; without
  // one, only the exception text follows init.
  struct Case {
    const char* name;
    std::optional<std::string> recovery_note;
    Lines events;
  } cases[] = {
      {"it put values back", note, {started, "08:15:30 RECOVERY! " + note, exception}},
      {"it found nothing to put back", std::nullopt, {started, exception}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartupRig rig;
    rig.read_only =
        ReadOnlyInstance{"another user's Corvane instance holds the machine-wide hardware lock",
                         true, c.recovery_note};
    PreparedDaemon p = rig.prepare();
    EXPECT_EQ(StartupRig::lines(p.shared), c.events);
    EXPECT_TRUE(rig.saved_configs.empty());  // the recovery's own save was start-up's
    EXPECT_TRUE(rig.saved_watchdog.empty());
  }
}

// Describes a crash mid-probe: the CPU is verified at -40 mV with -45 mV pending and the given
// fault count, while the GPU is fresh.
WatchdogDiskState pending_probe_file(std::uint32_t faults) {
  WatchdogDiskState file;
  file.cpu = DomainWatchdogState::fresh("CPU", -110);
  file.cpu.verified_stable_mv = -40;
  file.cpu.pending_mv = -45;
  file.cpu.consecutive_faults = faults;
  file.cpu.last_reason.value = CanaryReason::ProbeStarted{-45};
  file.gpu = DomainWatchdogState::fresh("GPU", -125);
  return file;
}

// The boot check counts the pending probe as a fault (1 becomes 2), drops the probe, and writes
// the result once. That write is marked clean, stamped with the clock and equal to the state the
// daemon starts from; an already settled file is not rewritten.
TEST(DaemonStartup, TheBootCheckIsWrittenBeforeTheDaemonRuns) {
  StartupRig rig;
  rig.file.state = pending_probe_file(1);
  PreparedDaemon p = rig.prepare();
  ASSERT_EQ(rig.saved_watchdog.size(), 1u);
  const WatchdogDiskState& written = rig.saved_watchdog.front();
  EXPECT_EQ(written.cpu, p.state.cpu_domain);
  EXPECT_EQ(written.gpu, p.state.gpu_domain);
  EXPECT_EQ(written.cpu.consecutive_faults, 2u);
  EXPECT_FALSE(written.cpu.pending_mv);
  EXPECT_TRUE(written.clean_shutdown);
  EXPECT_EQ(written.saved_at_unix, static_cast<std::uint64_t>(rig.clock.unix));

  // A file the boot check leaves as it is is not rewritten.
  StartupRig clean;
  WatchdogDiskState settled = pending_probe_file(0);
  settled.cpu.pending_mv.reset();
  clean.file.state = settled;
  (void)clean.prepare();
  EXPECT_TRUE(clean.saved_watchdog.empty());
}

// Values outside what the daemon accepts are corrected on load and written back at once: -400 mV
// verified becomes -150, and three GPU faults set the GPU lock.
TEST(DaemonStartup, ValuesHeldToSafeOnesAreWrittenBackAtOnce) {
  StartupRig rig;
  WatchdogDiskState file = pending_probe_file(0);
  file.cpu.pending_mv.reset();
  file.cpu.verified_stable_mv = -400;  // deeper than any run goes
  file.gpu.consecutive_faults = 3;     // a third fault without its lock
  rig.file.state = file;
  PreparedDaemon p = rig.prepare();
  ASSERT_EQ(rig.saved_watchdog.size(), 1u);
  EXPECT_EQ(rig.saved_watchdog.front().cpu.verified_stable_mv, -150);
  EXPECT_TRUE(rig.saved_watchdog.front().gpu.safe_mode_locked);
  EXPECT_EQ(rig.saved_watchdog.front().cpu, p.state.cpu_domain);
  EXPECT_EQ(rig.saved_watchdog.front().gpu, p.state.gpu_domain);
}

// With two earlier faults, the pending CPU probe is the third and locks the CPU, while the GPU
// probe counts one fault. A same-config UpdateConfig and three cycles must keep those records, and
// every watchdog image saved meanwhile, as the boot check left them.
TEST(DaemonStartup, NeitherTheFirstConfigurationNorTheFirstCyclesUndoTheBootCheck) {
  StartupRig rig;
  rig.file.state = pending_probe_file(2);
  rig.file.state->gpu.pending_mv = -5;
  PreparedDaemon p = rig.prepare();
  const DomainWatchdogState cpu = p.state.cpu_domain;
  const DomainWatchdogState gpu = p.state.gpu_domain;
  ASSERT_TRUE(cpu.safe_mode_locked);
  ASSERT_EQ(gpu.consecutive_faults, 1u);

  test::DaemonRig daemon;
  daemon.config = rig.config;
  // start_with gives the core the prepared state instead of a fresh one.
  DaemonCore& core = daemon.start_with(std::move(p.state));
  (void)core.handle(DaemonCommand{DaemonCommand::UpdateConfig{rig.config}});
  daemon.run_cycles(3);
  EXPECT_EQ(core.state().cpu_domain, cpu);
  EXPECT_EQ(core.state().gpu_domain.consecutive_faults, 1u);
  EXPECT_EQ(core.state().gpu_domain.safe_floor_mv, gpu.safe_floor_mv);
  for (const WatchdogDiskState& image : daemon.saved) {
    EXPECT_TRUE(image.cpu.safe_mode_locked);
    EXPECT_EQ(image.gpu.consecutive_faults, 1u);
  }
}

// A damaged file gives one log line naming the parse error and the kept copy, a WATCHDOG event,
// both domains locked, and a lock note saved in the file. The next start reads the note back
// without rewriting, and unlock_safe_mode clears it both from state and from watchdog_disk_state's
// image.
TEST(DaemonStartup, ADamagedWatchdogFileIsLoggedShownAndLocksBothDomains) {
  StartupRig rig;
  rig.file.damage = "EOF while parsing an object at line 9 column 3";
  rig.file.kept_as = "watchdog_state.json.damaged-20261213_090507";
  PreparedDaemon p = rig.prepare();
  EXPECT_EQ(rig.log_lines,
            std::vector<std::string>{
                "watchdog_state.json is damaged (EOF while parsing an object at line 9 column 3); "
                "kept as watchdog_state.json.damaged-20261213_090507. CPU and GPU undervolt start "
                "locked at stock."});
  EXPECT_EQ(StartupRig::lines(p.shared),
            (Lines{"08:15:30 DAEMON: Daemon initialized in LIVE HARDWARE mode (CPU: Test CPU | "
                   "GPU: Test GPU)",
                   "08:15:30 WATCHDOG! Watchdog state file damaged (kept as "
                   "watchdog_state.json.damaged-20261213_090507); CPU and GPU undervolt locked at "
                   "stock until unlocked in Settings."}));
  EXPECT_TRUE(p.state.cpu_domain.safe_mode_locked);
  EXPECT_TRUE(p.state.gpu_domain.safe_mode_locked);
  ASSERT_TRUE(p.state.watchdog_lock_note);
  ASSERT_EQ(rig.saved_watchdog.size(), 1u);
  EXPECT_EQ(rig.saved_watchdog.front().lock_note, p.state.watchdog_lock_note);
  EXPECT_TRUE(rig.saved_watchdog.front().cpu.safe_mode_locked);

  // The note is published with the lock, read back from the file at the next start, and
  // gone with the unlock.
  StartupRig next;
  next.file.state = rig.saved_watchdog.front();
  PreparedDaemon again = next.prepare();
  EXPECT_EQ(again.state.watchdog_lock_note, p.state.watchdog_lock_note);
  EXPECT_TRUE(next.saved_watchdog.empty());
  again.state.unlock_safe_mode();
  EXPECT_FALSE(again.state.watchdog_lock_note);
  EXPECT_FALSE(watchdog_disk_state(again.state).lock_note);
}

// config.json cannot be saved (a folder at config.json.tmp; on Windows a read-only
// config.json refuses the rename): the forced Simulation is owed. The watchdog file says
// so, and every start forces it again and says why until config.json holds it.
TEST(DaemonStartup, AForcedSimulationThatCannotBeSavedIsOwedUntilItIs) {
  // First start: config.json refuses, so Simulation is forced, simulation_owed is set and saved in
  // the watchdog file. Second start: config still refuses, so the owed flag forces Simulation
  // again and logs both texts. Third start: config.json takes the save and the flag is cleared.
  const std::string unsaved =
      "Simulation mode was forced, but config.json could not be saved (Access is denied. (os "
      "error 5)); every start forces it again until it can be.";
  struct Case {
    const char* name;
    bool boot_recovery;
    bool crashed;  // the file shows a probe left pending
  } cases[] = {{"after a crash during a probe", false, true},
               {"after the hardware's boot recovery", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartupRig first;
    first.boot_recovery = c.boot_recovery;
    first.file.state = pending_probe_file(0);
    // Without the crash no probe is pending, so only the hardware's boot recovery forces
    // Simulation.
    if (!c.crashed) first.file.state->cpu.pending_mv.reset();
    first.config_refusal = "Access is denied. (os error 5)";
    PreparedDaemon p = first.prepare();
    EXPECT_EQ(first.config.tuning.control_mode, ControlMode::Simulation);
    EXPECT_TRUE(p.state.simulation_owed);
    ASSERT_EQ(first.saved_watchdog.size(), 1u);
    EXPECT_TRUE(first.saved_watchdog.back().simulation_owed);
    ASSERT_FALSE(first.disk.empty());
    EXPECT_EQ(first.disk.back(), "log Watchdog at start: " + unsaved);
    EXPECT_EQ(StartupRig::lines(p.shared).back(), "08:15:30 WATCHDOG! " + unsaved);
    // The daemon's later saves keep saying it.
    EXPECT_TRUE(watchdog_disk_state(p.state).simulation_owed);

    // The next start: config.json still says Live Hardware and still cannot be saved.
    StartupRig second;
    second.file.state = first.saved_watchdog.back();
    second.config_refusal = first.config_refusal;
    PreparedDaemon q = second.prepare();
    EXPECT_EQ(second.config.tuning.control_mode, ControlMode::Simulation);
    ASSERT_FALSE(second.disk.empty());
    // On the second start the owed flag read from the file is the first thing logged, before the
    // new failed save is reported.
    EXPECT_EQ(second.disk.front(), std::string("log Watchdog at start: ") + kSimulationOwedText);
    EXPECT_EQ(StartupRig::lines(q.shared),
              (Lines{"08:15:30 DAEMON: Daemon initialized in SIMULATION (READ-ONLY) mode (CPU: "
                     "Test CPU | GPU: Test GPU)",
                     std::string("08:15:30 WATCHDOG! ") + kSimulationOwedText,
                     "08:15:30 WATCHDOG! " + unsaved}));
    EXPECT_TRUE(q.state.simulation_owed);

    // Once config.json takes it, nothing more is owed.
    StartupRig third;
    third.file.state = first.saved_watchdog.back();
    PreparedDaemon r = third.prepare();
    ASSERT_EQ(third.saved_configs.size(), 1u);
    EXPECT_EQ(third.saved_configs.back().tuning.control_mode, ControlMode::Simulation);
    ASSERT_EQ(third.saved_watchdog.size(), 1u);
    EXPECT_FALSE(third.saved_watchdog.back().simulation_owed);
    EXPECT_FALSE(r.state.simulation_owed);
  }
}

}  // namespace
}  // namespace corvane

/*
 * Tests how DaemonCore handles each DaemonCommand through DaemonRig, which builds the core over a
 * fake hardware that records its calls. The rig collects event lines and log lines, keeps every
 * saved watchdog image, and replaces waiting with a recorded sleep and a hook. Table tests check
 * the events and hardware calls each command produces. Other tests cover a read-only instance,
 * clamping of edited settings, resetting the learned model, unlocking safe mode, emergency stock
 * with a reply, config updates, failed watchdog saves, and shutdown with its save retries.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "core/text_format.h"
#include "daemon_test_support.h"

namespace corvane {
namespace {

using test::DaemonRig;
using Lines = std::vector<std::string>;

// Wraps any command alternative in a DaemonCommand, moving the value in.
DaemonCommand cmd(auto value) { return DaemonCommand{std::move(value)}; }

TEST(DaemonCommands, EventsAndHardwareCallsTable) {
  struct Case {
    const char* name;
    DaemonCommand command;
    Lines events;
    Lines calls;
  };
  // A restore is called when switching to Simulation (even if already there), for emergency stock
  // and for shutdown. Updating the config calls the RyzenAdj reconfiguration with its default
  // switch and empty path.
  const Case cases[] = {
      {"live mode restores nothing",
       cmd(DaemonCommand::SetControlMode{ControlMode::LiveHardware}),
       {"CONTROL: Control mode set to LIVE HARDWARE"},
       {}},
      {"simulation restores even from simulation",
       cmd(DaemonCommand::SetControlMode{ControlMode::Simulation}),
       {"CONTROL: Control mode set to SIMULATION (READ-ONLY)"},
       {"restore"}},
      {"policy",
       cmd(DaemonCommand::SetPolicy{ThermalPolicy::ManualOverride}),
       {"POLICY: Policy switched to MANUAL OVERRIDE"},
       {}},
      {"manual targets", cmd(DaemonCommand::SetManualTargets{-40, 90.0f, -50, 80.0f}), {}, {}},
      {"poll interval", cmd(DaemonCommand::SetPollInterval{100}), {}, {}},
      {"neural on",
       cmd(DaemonCommand::SetNeuralEnabled{true}),
       {"ML: Experimental 8->12->3 neural predictor ENABLED"},
       {}},
      {"neural off",
       cmd(DaemonCommand::SetNeuralEnabled{false}),
       {"ML: Experimental 8->12->3 neural predictor DISABLED"},
       {}},
      {"reset model",
       cmd(DaemonCommand::ResetLearnedModel{}),
       {"ML: Contextual bandit & neural predictor weights reset."},
       {}},
      {"unlock",
       cmd(DaemonCommand::UnlockSafeMode{}),
       {"WATCHDOG: Safe-mode lock cleared by user."},
       {}},
      {"emergency stock",
       cmd(DaemonCommand::EmergencySafeStock{}),
       {"SAFE STOCK! Emergency Safe Stock restored (0 mV / 100% stock clocks, Simulation mode)."},
       {"restore"}},
      {"update config", cmd(DaemonCommand::UpdateConfig{AppConfig{}}), {}, {"ryzenadj off "}},
      {"shutdown",
       cmd(DaemonCommand::Shutdown{}),
       {"DAEMON: Clean shutdown & stock baseline verified."},
       {"restore"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DaemonRig rig;
    rig.start();
    const bool ends = rig.core->handle(c.command);
    // handle's return value is checked against the command's kind, so within this table only one
    // kind of command may end the daemon.
    EXPECT_EQ(ends, c.command.kind() == 9);
    EXPECT_EQ(rig.event_lines(), c.events);
    EXPECT_EQ(rig.calls(), c.calls);
  }
}

// Another instance holds the machine-wide hardware lock: this daemon never leaves
// Simulation, never asks the hardware for anything but samples, and saves no file.
TEST(DaemonCommands, AReadOnlyDaemonStaysInSimulationAndWritesNothing) {
  DaemonRig rig;
  rig.read_only = "another Corvane instance holds the machine-wide hardware lock";
  rig.config.tuning.control_mode = ControlMode::Simulation;
  rig.config.algo.boot_grace_seconds = 5;
  DaemonCore& core = rig.start();

  // Both a direct switch to Live Hardware and a config carrying it are refused, so the mode stays
  // Simulation.
  core.handle(cmd(DaemonCommand::SetControlMode{ControlMode::LiveHardware}));
  AppConfig live;
  live.tuning.control_mode = ControlMode::LiveHardware;
  core.handle(cmd(DaemonCommand::UpdateConfig{live}));
  EXPECT_EQ(core.config().tuning.control_mode, ControlMode::Simulation);
  rig.run_cycles(10);
  core.handle(cmd(DaemonCommand::EmergencySafeStock{}));
  EXPECT_TRUE(core.handle(cmd(DaemonCommand::Shutdown{})));

  const Lines events = rig.event_lines();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.front(),
            "CONTROL! Live Hardware refused: this instance is read-only (another Corvane instance "
            "holds the machine-wide hardware lock).");
  EXPECT_EQ(events.back(), "DAEMON: Clean shutdown & stock baseline verified.");
  const Lines calls = rig.calls();
  // The only calls allowed are sampling, applying nothing, restoring, and RyzenAdj
  // reconfiguration.
  for (const std::string& call : calls) {
    EXPECT_TRUE(call == "sample" || call == "apply off" || call == "restore" ||
                call.rfind("ryzenadj ", 0) == 0)
        << call;
  }
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "restore"), 1);  // the emergency button's only
  // Not even shutdown saves a watchdog image or writes a log line, unlike in the shutdown table.
  EXPECT_TRUE(rig.saved.empty());
  EXPECT_TRUE(rig.log_lines.empty());
}

TEST(DaemonCommands, ConfigurationEdits) {
  DaemonRig rig;
  DaemonCore& core = rig.start();
  core.handle(cmd(DaemonCommand::SetPolicy{ThermalPolicy::MaxCooling}));
  EXPECT_EQ(core.config().tuning.policy, ThermalPolicy::MaxCooling);

  // Manual targets pass the tuning clamps: nothing positive, no cap above 100 %.
  core.handle(cmd(DaemonCommand::SetManualTargets{-500, 200.0f, 10, 20.0f}));
  // The requested -500 mV is raised to -110, the lower bound, and 200 % is lowered to 100.
  EXPECT_EQ(core.config().tuning.manual_cpu_uv_mv, -110);
  EXPECT_EQ(core.config().tuning.manual_cpu_cap_pct, 100.0f);
  EXPECT_EQ(core.config().tuning.manual_gpu_uv_mv, 0);
  // The GPU offset of +10 becomes 0, and the cap of 20 % is raised to 55.
  EXPECT_EQ(core.config().tuning.manual_gpu_cap_pct, 55.0f);

  core.handle(cmd(DaemonCommand::SetNeuralEnabled{true}));
  EXPECT_TRUE(core.config().algo.experimental_neural_enabled);
  EXPECT_TRUE(core.state().predictor.enabled);
}

TEST(DaemonCommands, PollIntervalIsClamped) {
  // Each pair is (requested, stored): 100 and 0 become 500, 9000 becomes 5000, and both bounds are
  // kept as given.
  const std::pair<std::uint64_t, std::uint64_t> cases[] = {
      {100, 500}, {9000, 5000}, {500, 500}, {5000, 5000}, {0, 500}};
  for (auto [given, stored] : cases) {
    DaemonRig rig;
    rig.start().handle(cmd(DaemonCommand::SetPollInterval{given}));
    EXPECT_EQ(rig.core->config().algo.poll_interval_ms, stored) << given;
    // The core's interval follows the stored value in milliseconds.
    EXPECT_EQ(rig.core->poll_interval().count(), static_cast<long long>(stored));
  }
}

TEST(DaemonCommands, ResetKeepsTheSwitchTheFilterAndTheWatchdog) {
  DaemonRig rig;
  rig.config.algo.experimental_neural_enabled = true;
  DaemonCore& core = rig.start();
  // Thirty cycles give the model something learned, which the assertion at 1034 confirms, so the
  // reset below has something to clear.
  rig.run_cycles(30);
  const ThermalFilter filter = core.state().filter;
  const DomainWatchdogState cpu = core.state().cpu_domain;
  ASSERT_GT(core.state().total_pulls + core.state().predictor.samples.size(), 0u);
  // The reset clears pulls and predictor samples and puts the mode back to CoolGlide, but the
  // neural switch, the filtered temperature and the CPU watchdog are left as they were.
  core.handle(cmd(DaemonCommand::ResetLearnedModel{}));
  EXPECT_TRUE(core.state().predictor.enabled);
  EXPECT_EQ(core.state().predictor.samples.size(), 0u);
  EXPECT_EQ(core.state().total_pulls, 0u);
  EXPECT_EQ(core.state().mode, ThermalMode::CoolGlide);
  EXPECT_EQ(core.state().decision, "Controller reset to CoolGlide");
  EXPECT_EQ(core.state().filter.cpu_temp_ema_c, filter.cpu_temp_ema_c);
  EXPECT_EQ(core.state().cpu_domain, cpu);
}

TEST(DaemonCommands, UnlockClearsBothLocksWithoutSaving) {
  DaemonRig rig;
  DaemonState state =
      DaemonState::create(rig.config, test::test_hardware_info(), test::quiet_sample());
  state.cpu_domain.safe_mode_locked = true;
  state.cpu_domain.consecutive_faults = 3;
  state.cpu_domain.safe_floor_mv = -20;
  state.gpu_domain.consecutive_faults = 1;
  DaemonCore& core = rig.start_with(std::move(state));
  core.handle(cmd(DaemonCommand::UnlockSafeMode{}));
  // Both domains end unlocked with zero faults and UnlockedByUser as the last reason, while the
  // CPU safe floor of -20 mV is kept.
  for (const DomainWatchdogState* d : {&core.state().cpu_domain, &core.state().gpu_domain}) {
    EXPECT_FALSE(d->safe_mode_locked);
    EXPECT_EQ(d->consecutive_faults, 0u);
    EXPECT_EQ(d->last_reason, (CanaryReason{CanaryReason::UnlockedByUser{}}));
  }
  EXPECT_EQ(core.state().cpu_domain.safe_floor_mv, -20);
  EXPECT_TRUE(rig.saved.empty());
}

TEST(DaemonCommands, AnAskedForResetIsAnsweredOnceCarriedOut) {
  for (const bool warned : {false, true}) {
    SCOPED_TRACE(warned ? "with a warning" : "clean");
    DaemonRig rig;
    rig.config.tuning.control_mode = ControlMode::LiveHardware;
    DaemonCore& core = rig.start();
    if (warned) rig.hw->restore_warning = "Power plan elevation required: no";
    std::vector<std::string> seen;  // what the asking process hears, and when
    // The reply counts restore calls at the moment it runs, which proves it is answered after the
    // single restore. It receives true for a clean restore and false when the restore warned.
    auto reply = std::make_shared<const std::function<void(bool)>>([&](bool restored) {
      const Lines calls = rig.calls();
      seen.push_back(format("{} after {} restore(s)", restored ? "restored" : "warned",
                            std::count(calls.begin(), calls.end(), "restore")));
    });
    core.handle(cmd(DaemonCommand::EmergencySafeStock{reply}));
    EXPECT_EQ(seen, (std::vector<std::string>{
                        format("{} after 1 restore(s)", warned ? "warned" : "restored")}));
  }
}

TEST(DaemonCommands, EmergencyStockGoesConservativeSimulationAndSavesClean) {
  DaemonRig rig;
  rig.config.tuning.control_mode = ControlMode::LiveHardware;
  DaemonState state =
      DaemonState::create(rig.config, test::test_hardware_info(), test::quiet_sample());
  state.cpu_domain.pending_mv = -5;
  state.cpu_domain.dirty_boot_flag = true;
  DaemonCore& core = rig.start_with(std::move(state));
  rig.hw->restore_warning = "Power plan elevation required: no";
  // A restore warning replaces the usual event text. Policy becomes Conservative and the mode
  // Simulation, and one image is saved as a clean shutdown with no pending offset.
  core.handle(cmd(DaemonCommand::EmergencySafeStock{}));
  EXPECT_EQ(core.config().tuning.policy, ThermalPolicy::Conservative);
  EXPECT_EQ(core.config().tuning.control_mode, ControlMode::Simulation);
  EXPECT_EQ(rig.event_lines(), Lines{"SAFE STOCK! Safe Stock restore completed with warning: Power "
                                     "plan elevation required: no"});
  ASSERT_EQ(rig.saved.size(), 1u);
  EXPECT_TRUE(rig.saved[0].clean_shutdown);
  EXPECT_FALSE(rig.saved[0].cpu.pending_mv);
  // Memory keeps the running probe; only the image is cleaned.
  EXPECT_EQ(core.state().cpu_domain.pending_mv, -5);
}

TEST(DaemonCommands, UpdateConfigRestoresOnlyWhenLeavingLiveHardware) {
  struct Case {
    ControlMode before, after;
    int restores;
  } cases[] = {
      {ControlMode::Simulation, ControlMode::Simulation, 0},
      {ControlMode::LiveHardware, ControlMode::Simulation, 1},
      {ControlMode::Simulation, ControlMode::LiveHardware, 0},
      {ControlMode::LiveHardware, ControlMode::LiveHardware, 0},
  };
  for (const Case& c : cases) {
    DaemonRig rig;
    rig.config.tuning.control_mode = c.before;
    DaemonCore& core = rig.start();
    AppConfig next;
    next.tuning.control_mode = c.after;
    // 60000 ms is clamped to 5000. RyzenAdj is reconfigured first with the given path, and only
    // leaving Live Hardware restores.
    next.algo.poll_interval_ms = 60000;
    next.system.ryzenadj_enabled = true;
    next.system.ryzenadj_path = "C:\\tools\\ryzenadj.exe";
    core.handle(cmd(DaemonCommand::UpdateConfig{next}));
    EXPECT_EQ(rig.hw->restore_count(), c.restores);
    EXPECT_EQ(core.config().algo.poll_interval_ms, 5000u);  // sanitised
    EXPECT_EQ(rig.calls().front(), "ryzenadj on C:\\tools\\ryzenadj.exe");
    EXPECT_TRUE(core.hardware().info().ryzenadj_configured);
    EXPECT_TRUE(rig.event_lines().empty());
  }
}

TEST(DaemonCommands, UpdateConfigReportsAFailedRyzenAdjResetAsAHardwareWarning) {
  DaemonRig rig;
  DaemonCore& core = rig.start();
  core.handle(cmd(DaemonCommand::UpdateConfig{AppConfig{}}));
  EXPECT_EQ(rig.event_lines(), Lines{}) << "a change without a failed reset says nothing";
  // The fake's record is edited through locked, so the second update's RyzenAdj reset reports the
  // warning, which becomes a HARDWARE! event.
  rig.hw->locked([](test::FakeHardwareRecord& r) {
    r.ryzenadj_warning = "ryzenadj.exe exited with status exit code: 3: busy";
  });
  core.handle(cmd(DaemonCommand::UpdateConfig{AppConfig{}}));
  EXPECT_EQ(rig.event_lines(),
            Lines{"HARDWARE! ryzenadj.exe exited with status exit code: 3: busy"});
}

TEST(DaemonCommands, AWatchdogFileThatCannotBeSavedIsToldOnce) {
  DaemonRig rig;
  rig.watchdog_save_result = make_error("rename watchdog state: Access is denied. (os error 5)");
  DaemonCore& core = rig.start();
  // Both saves fail with the same error; each is attempted, but the log line and the WATCHDOG!
  // event appear once.
  core.handle(cmd(DaemonCommand::EmergencySafeStock{}));
  core.handle(cmd(DaemonCommand::EmergencySafeStock{}));
  EXPECT_EQ(rig.saved.size(), 2u) << "every save is still tried";
  const std::string told =
      "watchdog_state.json could not be saved: rename watchdog state: Access is denied. (os "
      "error 5)";
  EXPECT_EQ(rig.log_lines, Lines{told});
  const Lines events = rig.event_lines();
  EXPECT_EQ(std::count(events.begin(), events.end(), "WATCHDOG! " + told), 1)
      << testing::PrintToString(events);
}

TEST(DaemonCommands, ShutdownTable) {
  struct Case {
    const char* name;
    ControlMode mode;
    bool restore_on_exit;
    std::optional<std::string> restore_warning;
    int restores;
    Lines events;
    Lines log;
  } cases[] = {
      {"simulation, no restore on exit",
       ControlMode::Simulation,
       false,
       std::nullopt,
       0,
       {"DAEMON: Clean shutdown & stock baseline verified."},
       {}},
      {"simulation, restore on exit",
       ControlMode::Simulation,
       true,
       std::nullopt,
       1,
       {"DAEMON: Clean shutdown & stock baseline verified."},
       {}},
      {"live always restores",
       ControlMode::LiveHardware,
       false,
       std::nullopt,
       1,
       {"DAEMON: Clean shutdown & stock baseline verified."},
       {}},
      // A restore that reported a problem is not logged as a verified baseline.
      {"restore warning",
       ControlMode::LiveHardware,
       true,
       "NVML requires elevation: x",
       1,
       {"DAEMON! Shutdown stock restore completed with warning: NVML requires elevation: x"},
       {"Shutdown stock restore completed with warning: NVML requires elevation: x"}},
  };
  // A restore happens in Live mode or when restore_stock_on_exit is set. A restore warning turns
  // the verified-baseline event into a DAEMON! warning and adds a log line. The saved image clears
  // the GPU probe (pending offset and wall time), while memory keeps -10.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DaemonRig rig;
    rig.config.tuning.control_mode = c.mode;
    rig.config.system.restore_stock_on_exit = c.restore_on_exit;
    DaemonState state =
        DaemonState::create(rig.config, test::test_hardware_info(), test::quiet_sample());
    state.gpu_domain.pending_mv = -10;
    state.gpu_domain.probe_wall_s = 40.0f;
    DaemonCore& core = rig.start_with(std::move(state));
    rig.hw->restore_warning = c.restore_warning;
    EXPECT_TRUE(core.handle(cmd(DaemonCommand::Shutdown{})));
    EXPECT_EQ(rig.hw->restore_count(), c.restores);
    EXPECT_EQ(rig.event_lines(), c.events);
    EXPECT_EQ(rig.log_lines, c.log);
    // The watchdog file is written marked clean in every case.
    ASSERT_EQ(rig.saved.size(), 1u);
    EXPECT_TRUE(rig.saved[0].clean_shutdown);
    EXPECT_FALSE(rig.saved[0].gpu.pending_mv);
    EXPECT_EQ(rig.saved[0].gpu.probe_wall_s, 0.0f);
    EXPECT_EQ(core.state().gpu_domain.pending_mv, -10);
  }
}

// The exit's save finds the file held open (a scan, a backup): it is tried again a few
// times before it gives up, so that a moment's hold does not leave the running Live probe
// on disk for the next start to count; when it gives up, the log says what that means.
TEST(DaemonCommands, TheExitsWatchdogSaveIsTriedAgainWhileTheFileIsHeld) {
  const std::string held =
      "rename watchdog state: The process cannot access the file because it is being used by "
      "another process. (os error 32)";
  struct Case {
    const char* name;
    int released_after_sleeps;  // -1: never
    std::size_t saves;
    Lines log;
  };
  const Case cases[] = {
      {"released after two waits", 2, 3, {}},
      {"held throughout",
       -1,
       5,
       {"watchdog_state.json could not be saved: " + held +
        " (tried 5 times at exit). The file keeps what it held before, so the next start may "
        "count a fault that did not happen: a probe it still shows running ended with this clean "
        "exit."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DaemonRig rig;
    rig.config.tuning.control_mode = ControlMode::LiveHardware;
    DaemonState state =
        DaemonState::create(rig.config, test::test_hardware_info(), test::quiet_sample());
    state.cpu_domain.pending_mv = -5;
    state.cpu_domain.dirty_boot_flag = true;
    rig.watchdog_save_result = make_error(held);
    // The hook runs after each sleep has been recorded. With a release after two sleeps: save,
    // sleep, save, sleep, then the third save succeeds. Held throughout gives five saves and four
    // sleeps.
    rig.on_sleep = [&rig, &c] {
      if (static_cast<int>(rig.sleeps.size()) == c.released_after_sleeps) {
        rig.watchdog_save_result = ok_status();
      }
    };
    DaemonCore& core = rig.start_with(std::move(state));
    EXPECT_TRUE(core.handle(cmd(DaemonCommand::Shutdown{})));

    ASSERT_EQ(rig.saved.size(), c.saves);
    // Every wait between attempts is kExitWatchdogSaveRetryDelay, one fewer than the number of
    // saves.
    EXPECT_EQ(rig.sleeps,
              std::vector<std::chrono::milliseconds>(c.saves - 1, kExitWatchdogSaveRetryDelay));
    for (const WatchdogDiskState& image : rig.saved) {
      EXPECT_TRUE(image.clean_shutdown);
      EXPECT_FALSE(image.cpu.pending_mv);
    }
    EXPECT_EQ(rig.log_lines, c.log);
    Lines events{"DAEMON: Clean shutdown & stock baseline verified."};
    // When the retries give up, the WATCHDOG! event comes before the shutdown line.
    if (!c.log.empty()) events.insert(events.begin(), "WATCHDOG! " + c.log.front());
    EXPECT_EQ(rig.event_lines(), events);
  }
}

}  // namespace
}  // namespace corvane

#include "startup/one_shot.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "daemon/watchdog_boot_check.h"
#include "hardware/hardware_controller.h"
#include "setup/step_report.h"
#include "support/hardware/hardware_rig.h"

namespace corvane {
namespace {

class RecordingConsole : public ConsoleWriter {
 public:
  explicit RecordingConsole(std::vector<std::string>& journal) : journal_(journal) {}
  void out(std::string_view text) override {
    out_text += text;
    journal_.push_back("print");
  }
  void err(std::string_view text) override {
    err_text += text;
    journal_.push_back("print");
  }
  std::string out_text;
  std::string err_text;

 private:
  std::vector<std::string>& journal_;
};

class OneShotTest : public ::testing::Test {
 protected:
  // watchdog_state.json, config.json and corvane.log of the one-shot, on the rig's journal.
  DaemonIo io() {
    DaemonIo io;
    io.clock = &rig.clock;
    io.read_watchdog = [this] { return watchdog_file; };
    io.save_watchdog = [this](const WatchdogDiskState& image) {
      saved_watchdog.push_back(image);
      rig.journal.push_back("save watchdog_state.json");
      return ok_status();
    };
    io.save_config = [this](const AppConfig& config) -> Status {
      if (config_refusal) return make_error(*config_refusal);
      saved_configs.push_back(config);
      rig.journal.push_back("save config.json");
      return ok_status();
    };
    io.log_line = [this](std::string_view line) {
      rig.journal.push_back("log " + std::string(line));
    };
    return io;
  }
  static WatchdogDiskState clean_file() {
    WatchdogDiskState file;
    file.cpu = DomainWatchdogState::fresh("CPU", -80);
    file.gpu = DomainWatchdogState::fresh("GPU", -80);
    return file;
  }
  static AppConfig live(AppConfig config) {
    config.tuning.control_mode = ControlMode::LiveHardware;
    return config;
  }

  test::HardwareRig rig;
  RecordingConsole console{rig.journal};
  WatchdogFileRead watchdog_file;  // empty: no file
  std::vector<WatchdogDiskState> saved_watchdog;
  std::vector<AppConfig> saved_configs;
  std::optional<std::string> config_refusal;  // set: every save of config.json fails so
};

TEST_F(OneShotTest, SafeStockRestoresMarksTheWatchdogCleanThenPrints) {
  rig.snapshots->stored =
      BaselineSnapshot{false, "", std::nullopt, true, true, 1};  // a lock left behind
  watchdog_file.state = clean_file();
  EXPECT_EQ(run_safe_stock(rig.config_with_ryzenadj(), console, rig.services(), io()), 0);
  EXPECT_EQ(console.out_text, "Corvane: Hardware restored to safe stock defaults.\n");
  EXPECT_EQ(console.err_text, "");
  const auto journal = rig.take_journal();
  const std::vector<std::string> tail{"nvmlDeviceResetGpuLockedClocks",
                                      "run ryzenadj.exe --set-coall=0",
                                      "save override=0 gpu=0 ryzenadj=0",
                                      "save watchdog_state.json",
                                      "print",
                                      "nvmlShutdown"};
  ASSERT_GE(journal.size(), tail.size());
  EXPECT_EQ(std::vector<std::string>(journal.end() - tail.size(), journal.end()), tail);
}

TEST_F(OneShotTest, SafeStockWarningsGoToStandardError) {
  // A lock left behind: its reset changes the file, whose save fails.
  rig.snapshots->stored = BaselineSnapshot{false, "", std::nullopt, true, false, 1};
  rig.snapshots->failing_saves = -1;
  EXPECT_EQ(run_safe_stock(AppConfig{}, console, rig.services(), io()), kStockNotKnownBackStatus);
  EXPECT_EQ(console.out_text, "");
  EXPECT_EQ(console.err_text,
            "Corvane: Safe stock restore warning: Failed to write temp snapshot "
            "baseline_snapshot.json.tmp: "
            "Disk full\n");
}

TEST_F(OneShotTest, SafeStockAfterAnUncleanExitRecoversFirst) {
  rig.snapshots->stored = BaselineSnapshot{true, "", std::nullopt, false, false, 1};
  EXPECT_EQ(run_safe_stock(AppConfig{}, console, rig.services(), io()), 0);
  EXPECT_EQ(console.out_text, "Corvane: Hardware restored to safe stock defaults.\n");
  EXPECT_FALSE(rig.snapshots->stored->active_override);
}

// The stock plan values cannot be read from a damaged snapshot, so the plan cannot be
// restored: the one-shot says so (the uninstaller reports it), resets what needs no
// recorded value, and leaves the file as it is, so that the next start still finds the
// damage and runs in Simulation with the recovery notice.
TEST_F(OneShotTest, SafeStockWithADamagedSnapshotWarnsAndLeavesItForTheNextStart) {
  rig.snapshots->damage = "expected value at line 1 column 1";
  const AppConfig config = live(rig.config_with_ryzenadj());
  const int status = run_safe_stock(config, console, rig.services(), io());
  EXPECT_EQ(status, kStockNotKnownBackStatus);
  EXPECT_EQ(console.out_text, "");
  EXPECT_EQ(console.err_text,
            "Corvane: Safe stock restore warning: baseline_snapshot.json is damaged (expected "
            "value at line 1 column 1), so the recorded stock values could not be read: the "
            "Windows power plan's processor settings were not restored (check them in the power "
            "options). The file was left in place; the next start runs in Simulation mode and "
            "shows this.\n");
  const auto journal = rig.take_journal();
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "nvmlDeviceResetGpuLockedClocks"), 1);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "run ryzenadj.exe --set-coall=0"), 1);
  EXPECT_TRUE(rig.snapshots->kept.empty());
  EXPECT_TRUE(rig.snapshots->saves.empty());
  ASSERT_TRUE(rig.snapshots->damage.has_value());

  const auto problem = setup::safe_stock_problem(
      ProcessResult{ProcessResult::Outcome::Exited, static_cast<std::uint32_t>(status),
                    console.out_text, console.err_text, ""},
      "corvane.exe");
  ASSERT_TRUE(problem.has_value());
  EXPECT_NE(problem->find("were not restored"), std::string::npos) << *problem;

  HardwareController next_start(config, rig.services());
  EXPECT_TRUE(next_start.boot_recovery_forced_simulation());
  ASSERT_TRUE(next_start.info().boot_recovery_note.has_value());
  EXPECT_EQ(next_start.info().boot_recovery_note->rfind("baseline_snapshot.json was damaged (kept "
                                                        "as baseline_snapshot.json.damaged-",
                                                        0),
            0u)
      << *next_start.info().boot_recovery_note;
}

// The one-shot's controller runs the boot recovery a start would have run: Simulation is
// forced as at a start (config.json, or owed in the watchdog file), also without a watchdog
// file, and the snapshot's marker goes only once that is on disk. The next start then runs
// in Simulation: from config.json, or from the marker that stayed.
TEST_F(OneShotTest, SafeStockAfterAnUncleanExitForcesSimulationBeforeTheMarkerGoes) {
  struct Case {
    const char* name;
    bool watchdog_file;
    bool config_refused;
    std::vector<std::string> saves;
  };
  const std::string held = "save override=1 gpu=0 ryzenadj=0";
  const std::string cleared = "save override=0 gpu=0 ryzenadj=0";
  const std::vector<Case> cases{
      {"no watchdog file", false, false, {held, "save config.json", cleared}},
      {"a watchdog file",
       true,
       false,
       {held, "save config.json", "save watchdog_state.json", cleared}},
      {"config.json refused, owed in the watchdog file",
       true,
       true,
       {held, "save watchdog_state.json", cleared}},
      {"config.json refused, no watchdog file: the marker stays", false, true, {held}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rig.snapshots->stored = BaselineSnapshot{true, "", std::nullopt, true, false, 1};
    rig.take_journal();
    saved_configs.clear();
    saved_watchdog.clear();
    watchdog_file = WatchdogFileRead{};
    if (c.watchdog_file) watchdog_file.state = clean_file();
    config_refusal.reset();
    if (c.config_refused) config_refusal = "Access is denied. (os error 5)";
    RecordingConsole own{rig.journal};
    const AppConfig config = live(AppConfig{});
    (void)run_safe_stock(config, own, rig.services(), io());
    std::vector<std::string> saves;
    for (const std::string& line : rig.take_journal())
      if (line.rfind("save", 0) == 0) saves.push_back(line);
    EXPECT_EQ(saves, c.saves);
    if (!c.config_refused) {
      ASSERT_EQ(saved_configs.size(), 1u);
      EXPECT_EQ(saved_configs.front().tuning.control_mode, ControlMode::Simulation);
    } else if (c.watchdog_file) {
      ASSERT_EQ(saved_watchdog.size(), 1u);
      EXPECT_TRUE(saved_watchdog.front().simulation_owed);
    } else {
      HardwareController next_start(config, rig.services());
      EXPECT_TRUE(next_start.boot_recovery_forced_simulation());
    }
  }
}

// Stock values not known to be back give one exit status, whether this run restored the
// machine itself and its restore warned, or it asked the running instance; the installer
// takes every such run (its status, or its warning line) for a restore that did not succeed.
TEST_F(OneShotTest, EveryRunThatLeavesStockUnknownEndsWithTheSameStatus) {
  struct Case {
    const char* name;
    int status;
    std::string out;
    std::string err;
  };
  std::vector<Case> cases;
  {
    RecordingConsole own(rig.journal);
    const int status = run_safe_stock(AppConfig{}, own, rig.services(), io());
    cases.push_back({"restored here", status, own.out_text, own.err_text});
  }
  {
    RecordingConsole own(rig.journal);
    rig.snapshots->damage = "expected value at line 1 column 1";
    const int status = run_safe_stock(AppConfig{}, own, rig.services(), io());
    cases.push_back({"restored here with a warning", status, own.out_text, own.err_text});
  }
  for (const auto& [name, answer] :
       {std::pair{"the instance restored", StockResetAnswer::Restored},
        std::pair{"the instance restored with a warning", StockResetAnswer::RestoredWithWarning},
        std::pair{"the instance did not answer", StockResetAnswer::NoAnswer},
        std::pair{"no instance to ask", StockResetAnswer::Unreachable}}) {
    RecordingConsole own(rig.journal);
    const int status = report_stock_reset(answer, own);
    cases.push_back({name, status, own.out_text, own.err_text});
  }
  const std::vector<int> expected{0,
                                  kStockNotKnownBackStatus,
                                  0,
                                  kStockNotKnownBackStatus,
                                  kStockNotKnownBackStatus,
                                  kStockNotKnownBackStatus};
  ASSERT_EQ(cases.size(), expected.size());
  EXPECT_EQ(kStockNotKnownBackStatus, 1);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.status, expected[i]);
    const auto problem = setup::safe_stock_problem(
        ProcessResult{ProcessResult::Outcome::Exited, static_cast<std::uint32_t>(c.status), c.out,
                      c.err, ""},
        "corvane.exe");
    EXPECT_EQ(problem.has_value(), c.status != 0) << problem.value_or("");
  }
}

// A crash during a GPU probe, after two faults: the one-shot counts it as the next start's
// boot check would (the third fault locks the domain) before it marks the file clean, and
// the control mode becomes Simulation as after any dirty exit. config.json is saved before
// the watchdog file, so a kill in between counts the fault again rather than not at all.
TEST_F(OneShotTest, SafeStockCountsACrashDuringAProbeBeforeMarkingTheFileClean) {
  WatchdogDiskState crashed = clean_file();
  crashed.clean_shutdown = false;
  crashed.gpu.verified_stable_mv = -20;
  crashed.gpu.pending_mv = -25;
  crashed.gpu.dirty_boot_flag = true;
  crashed.gpu.consecutive_faults = 2;
  crashed.gpu.probe_wall_s = 40.0f;
  watchdog_file.state = crashed;
  EXPECT_EQ(run_safe_stock(live(AppConfig{}), console, rig.services(), io()), 0);
  EXPECT_EQ(console.out_text, "Corvane: Hardware restored to safe stock defaults.\n");

  ASSERT_EQ(saved_watchdog.size(), 1u);
  const WatchdogDiskState& written = saved_watchdog.front();
  EXPECT_TRUE(written.clean_shutdown);
  EXPECT_EQ(written.cpu, crashed.cpu);
  EXPECT_EQ(written.gpu.consecutive_faults, 3u);
  EXPECT_TRUE(written.gpu.safe_mode_locked);
  EXPECT_EQ(written.gpu.verified_stable_mv, 0);
  EXPECT_EQ(written.gpu.safe_floor_mv, -20);
  EXPECT_FALSE(written.gpu.pending_mv.has_value());
  EXPECT_FALSE(written.gpu.dirty_boot_flag);
  EXPECT_EQ(written.gpu.probe_wall_s, 0.0f);
  ASSERT_EQ(saved_configs.size(), 1u);
  EXPECT_EQ(saved_configs.front().tuning.control_mode, ControlMode::Simulation);
  const auto journal = rig.take_journal();
  const std::vector<std::string> tail{
      "log Stock restore (--safe-stock): " + std::string(kDirtyExitEventText), "save config.json",
      "save watchdog_state.json", "print"};
  ASSERT_GE(journal.size(), tail.size() + 1);
  EXPECT_EQ(std::vector<std::string>(journal.end() - tail.size() - 1, journal.end() - 1), tail);

  // The next start counts nothing again: Simulation, the GPU locked at three faults.
  AppConfig next_config = saved_configs.front();
  DomainWatchdogState cpu = DomainWatchdogState::fresh("CPU", -80);
  DomainWatchdogState gpu = DomainWatchdogState::fresh("GPU", -80);
  WatchdogFileRead next_file;
  next_file.state = written;
  EXPECT_FALSE(watchdog_boot_check(next_file, cpu, gpu, next_config).dirty_exit);
  EXPECT_TRUE(gpu.safe_mode_locked);
  EXPECT_EQ(gpu.consecutive_faults, 3u);
  EXPECT_EQ(next_config.tuning.control_mode, ControlMode::Simulation);
}

// config.json cannot be saved: the crash is counted and the file marked clean all the
// same, but it records that Simulation is still owed (the next start forces it again),
// and the one-shot reports it as a warning instead of its plain success line. The stock
// values are back, and the warning says so: the uninstaller does not claim otherwise.
TEST_F(OneShotTest, SafeStockReportsAForcedSimulationThatCouldNotBeSaved) {
  WatchdogDiskState crashed = clean_file();
  crashed.clean_shutdown = false;
  crashed.gpu.pending_mv = -25;
  crashed.gpu.dirty_boot_flag = true;
  watchdog_file.state = crashed;
  config_refusal = "Access is denied. (os error 5)";
  const int status = run_safe_stock(live(AppConfig{}), console, rig.services(), io());
  EXPECT_EQ(status, kStockNotKnownBackStatus);
  EXPECT_EQ(console.out_text, "");
  const std::string warning =
      "stock restored; Simulation owed but config.json could not be saved: Access is denied. (os "
      "error 5); every start forces Simulation mode until it can be saved.";
  EXPECT_EQ(console.err_text, "Corvane: Safe stock restore warning: " + warning + "\n");
  const ProcessResult run{ProcessResult::Outcome::Exited, static_cast<std::uint32_t>(status),
                          console.out_text, console.err_text, ""};
  EXPECT_EQ(setup::restored_with_simulation_owed(run, "corvane.exe"),
            "the stock restore (\"corvane.exe\" --safe-stock) reported: " + warning);
  ASSERT_EQ(saved_watchdog.size(), 1u);
  EXPECT_TRUE(saved_watchdog.front().clean_shutdown);
  EXPECT_EQ(saved_watchdog.front().gpu.consecutive_faults, 1u);
  EXPECT_TRUE(saved_watchdog.front().simulation_owed);

  // A later one-shot pays what is owed once config.json can be saved.
  watchdog_file.state = saved_watchdog.front();
  config_refusal.reset();
  RecordingConsole later{rig.journal};
  (void)run_safe_stock(live(AppConfig{}), later, rig.services(), io());
  EXPECT_EQ(later.err_text, "");
  ASSERT_EQ(saved_configs.size(), 1u);
  EXPECT_EQ(saved_configs.front().tuning.control_mode, ControlMode::Simulation);
  EXPECT_FALSE(saved_watchdog.back().simulation_owed);
  EXPECT_EQ(saved_watchdog.back().gpu.consecutive_faults, 1u) << "nothing counted twice";
}

// A restore that warned as well: the stock values are not known to be back, and the
// warning does not say they are.
TEST_F(OneShotTest, SafeStockWithARestoreWarningDoesNotSayTheStockIsBack) {
  WatchdogDiskState crashed = clean_file();
  crashed.clean_shutdown = false;
  crashed.gpu.pending_mv = -25;
  watchdog_file.state = crashed;
  config_refusal = "Access is denied. (os error 5)";
  rig.snapshots->stored = BaselineSnapshot{false, "", std::nullopt, true, false, 1};
  rig.snapshots->failing_saves = -1;
  const int status = run_safe_stock(live(AppConfig{}), console, rig.services(), io());
  EXPECT_EQ(status, kStockNotKnownBackStatus);
  EXPECT_EQ(console.err_text,
            "Corvane: Safe stock restore warning: Failed to write temp snapshot "
            "baseline_snapshot.json.tmp: Disk full | Simulation mode was forced, but config.json "
            "could not be saved (Access is denied. (os error 5)); every start forces it again "
            "until it can be.\n");
  const ProcessResult run{ProcessResult::Outcome::Exited, static_cast<std::uint32_t>(status),
                          console.out_text, console.err_text, ""};
  EXPECT_FALSE(setup::restored_with_simulation_owed(run, "corvane.exe").has_value());
  EXPECT_TRUE(setup::safe_stock_problem(run, "corvane.exe").has_value());
}

// A watchdog file the one-shot cannot take is left for the next start, and the run says
// so after its success line (the stock values are back: the status stays 0).
TEST_F(OneShotTest, SafeStockSaysAWatchdogFileItCouldNotTakeWasLeftForTheNextStart) {
  struct Case {
    const char* name;
    WatchdogFileRead file;
    std::string note;
  };
  WatchdogFileRead held;
  held.damage =
      "could not be read: The process cannot access the file because it is being used "
      "by another process. (os error 32)";
  held.unread = true;
  WatchdogFileRead damaged;
  damaged.damage = "EOF while parsing an object at line 9 column 3";
  const Case cases[] = {
      {"held open", held,
       "Corvane: watchdog_state.json could not be read: The process cannot access the file "
       "because it is being used by another process. (os error 32); it was left as it is for the "
       "next start, which counts what it records, and locks CPU and GPU undervolt at stock from "
       "it while it still cannot be read.\n"},
      {"damaged", damaged,
       "Corvane: watchdog_state.json is damaged (EOF while parsing an object at line 9 column 3); "
       "it was left as it is for the next start, which locks CPU and GPU undervolt at stock from "
       "it.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    watchdog_file = c.file;
    RecordingConsole own{rig.journal};
    const int status = run_safe_stock(live(AppConfig{}), own, rig.services(), io());
    EXPECT_EQ(status, 0);
    EXPECT_EQ(own.out_text, "Corvane: Hardware restored to safe stock defaults.\n" + c.note);
    EXPECT_EQ(own.err_text, "");
    EXPECT_FALSE(
        setup::safe_stock_problem(
            ProcessResult{ProcessResult::Outcome::Exited, 0, own.out_text, "", ""}, "corvane.exe")
            .has_value());
  }
  EXPECT_TRUE(saved_watchdog.empty());
  EXPECT_TRUE(saved_configs.empty());
}

// No file, or a damaged one (the next start keeps it aside and locks from it): nothing is
// written. A file without a fault is only marked clean; the configuration is not touched.
TEST_F(OneShotTest, SafeStockWritesNoWatchdogFileItCouldNotTakeAndCountsNoCleanEnd) {
  (void)run_safe_stock(live(AppConfig{}), console, rig.services(), io());
  watchdog_file.damage = "EOF while parsing an object at line 9 column 3";
  (void)run_safe_stock(live(AppConfig{}), console, rig.services(), io());
  EXPECT_TRUE(saved_watchdog.empty());

  watchdog_file = WatchdogFileRead{};
  WatchdogDiskState clean = clean_file();
  clean.cpu.verified_stable_mv = -30;
  clean.cpu.consecutive_faults = 1;
  watchdog_file.state = clean;
  (void)run_safe_stock(live(AppConfig{}), console, rig.services(), io());
  ASSERT_EQ(saved_watchdog.size(), 1u);
  EXPECT_EQ(saved_watchdog.front(), clean);
  EXPECT_TRUE(saved_configs.empty());
}

TEST_F(OneShotTest, ProbePrintsTheReportAndTheConfiguredMode) {
  rig.libraries.in_system_folder = false;
  AppConfig config;
  config.tuning.control_mode = ControlMode::LiveHardware;
  EXPECT_EQ(run_probe(config, console, rig.services()), 0);
  EXPECT_EQ(console.out_text,
            "=== Corvane Hardware & Thermal Probe ===\n"
            "Elevated (Admin): true\n"
            "CPU: AMD Ryzen 7 7840HS w/ Radeon 780M Graphics\n"
            "CPU Clock: 3200 / 3200 MHz (limit 3200 MHz) | Load: 0.0%\n"
            "CPU Temp: 39.0 \xC2\xB0"
            "C [Thermal Estimator (Est.) | estimated=true]\n"
            "PowrProf: available=true | write_permitted=true\n"
            "NVML: loaded=false | write_permitted=false | GPU: No NVIDIA NVML GPU detected\n"
            "RyzenAdj: configured=false | verified=false\n"
            "Boot Recovery Triggered: false\n"
            "\n"
            "Default ControlMode: LIVE HARDWARE\n");
  EXPECT_EQ(console.err_text, "");

  RecordingConsole simulation{rig.journal};
  (void)run_probe(AppConfig{}, simulation, rig.services());
  EXPECT_NE(simulation.out_text.find("\n\nDefault ControlMode: SIMULATION (READ-ONLY)\n"),
            std::string::npos);
}

TEST_F(OneShotTest, ProbeIsReadOnlyEvenAfterAnUncleanExit) {
  const BaselineSnapshot left{true, "", std::nullopt, true, true, 1};
  rig.snapshots->stored = left;
  EXPECT_EQ(run_probe(rig.config_with_ryzenadj(), console, rig.services()), 0);
  EXPECT_NE(console.out_text.find("Boot Recovery Triggered: false\n"), std::string::npos);
  EXPECT_EQ(*rig.snapshots->stored, left);
  EXPECT_TRUE(rig.snapshots->saves.empty());
  for (const auto& entry : rig.take_journal()) {
    EXPECT_TRUE(entry == "nvmlInit_v2" || entry == "PowerGetActiveScheme" ||
                entry == "nvmlShutdown" || entry == "print")
        << entry;
  }
}

}  // namespace
}  // namespace corvane

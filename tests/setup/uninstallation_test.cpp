// Uninstallation through a recording system: stock values first, then everything the
// installation made, data only on request, and uninstall.exe left for the end; the
// outcome says what could not be done.

#include <gtest/gtest.h>

#include <functional>

#include "daemon/watchdog_disk_state.h"
#include "setup/installation.h"
#include "setup/uninstallation.h"
#include "support/recording_setup_system.h"

namespace corvane::setup {
namespace {

using test::RecordingSetupSystem;
using S = RecordingSetupSystem;

constexpr const char* kRun = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr const char* kUninstall =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Corvane";

std::string in_dir(const char* name) { return std::string(S::kInstallDir) + "/" + name; }

// An installed system with the program's own files, a config.json and an export.
void install_with_data(RecordingSetupSystem& system) {
  ASSERT_TRUE(run_install(system, S::kInstallDir, InstallOptions{}).succeeded());
  for (const char* name :
       {"baseline_snapshot.json", "watchdog_state.json", "corvane.log", "corvane.previous.log"}) {
    system.fs.files[in_dir(name)] = "data";
  }
  system.fs.files[S::kConfigFile] = "{}";
  system.fs.files["/home/u/AppData/Local/corvane/Corvane/data/telemetry.csv"] = "t";
  system.steps.clear();
}

TEST(Uninstallation, StepsInOrder) {
  RecordingSetupSystem system;
  install_with_data(system);
  const UninstallOutcome outcome = run_uninstall(system, /*delete_data=*/true);
  EXPECT_EQ(outcome.text, "Corvane uninstalled and hardware stock defaults restored.");
  EXPECT_EQ(outcome.exit, SetupExit::Success);
  const std::vector<std::string> expected = {
      "stop instances",
      std::string("safe-stock ") + S::kProgram,
      std::string("remove ") + S::kStartMenuLink,
      std::string("remove ") + S::kDesktopLink,
      std::string("reg delete ") + kRun + " Corvane",
      std::string("reg delete tree ") + kUninstall,
      std::string("remove ") + S::kProgram,
      "remove " + in_dir("baseline_snapshot.json"),
      "remove " + in_dir("watchdog_state.json"),
      "remove " + in_dir("corvane.log"),
      "remove " + in_dir("corvane.previous.log"),
  };
  EXPECT_EQ(system.steps, expected);
  // uninstall.exe is still running: its deletion is left to the caller, for the end.
  ASSERT_TRUE(outcome.cleanup.has_value());
  EXPECT_EQ(*outcome.cleanup, (SelfCleanup{S::kUninstaller, S::kInstallDir}));

  EXPECT_EQ(system.reg.text(kRun, "Corvane"), std::nullopt);
  EXPECT_FALSE(system.reg.has_key(RegistryHive::CurrentUser, kUninstall));
  EXPECT_TRUE(system.fs.is_regular_file(S::kConfigFile));
  EXPECT_TRUE(
      system.fs.is_regular_file("/home/u/AppData/Local/corvane/Corvane/data/telemetry.csv"));
}

TEST(Uninstallation, WithoutDataDeletionTheProgramsFilesStay) {
  RecordingSetupSystem system;
  install_with_data(system);
  (void)run_uninstall(system, /*delete_data=*/false);
  for (const char* name :
       {"baseline_snapshot.json", "watchdog_state.json", "corvane.log", "corvane.previous.log"}) {
    EXPECT_TRUE(system.fs.is_regular_file(in_dir(name))) << name;
  }
  EXPECT_FALSE(system.fs.is_regular_file(S::kProgram));
}

// Never installed: no --safe-stock run, no cleanup, and leftovers still go; the text does
// not claim a restore that did not happen.
TEST(Uninstallation, WithoutProgramNothingRunsAndLeftoversGo) {
  RecordingSetupSystem system;
  system.reg.create_key(RegistryHive::CurrentUser, kUninstall);
  system.fs.files[S::kDesktopLink] = "lnk";
  const UninstallOutcome outcome = run_uninstall(system, true);
  EXPECT_EQ(outcome.text, std::string("Corvane was not installed: ") + S::kProgram +
                              " was not found, so no stock restore ran.");
  // No restore ran: the stock values are not known to be back.
  EXPECT_EQ(outcome.exit, SetupExit::StockNotRestored);
  for (const std::string& s : system.steps)
    EXPECT_EQ(s.rfind("safe-stock", 0), std::string::npos) << s;
  EXPECT_FALSE(system.reg.has_key(RegistryHive::CurrentUser, kUninstall));
  EXPECT_FALSE(system.fs.is_regular_file(S::kDesktopLink));
  EXPECT_FALSE(outcome.cleanup.has_value());
}

// Uninstallation always works on the default folder, whatever folder it runs from; a
// failed removal does not stop it, and the outcome names what stayed.
TEST(Uninstallation, FailuresAreSkippedAndNamed) {
  RecordingSetupSystem system;
  install_with_data(system);
  system.env.exe_path = "/somewhere/else/corvane_setup.exe";
  system.fs.fail[S::kStartMenuLink] = "Access is denied. (os error 5)";
  system.fs.fail[S::kProgram] = "Access is denied. (os error 5)";
  const UninstallOutcome outcome = run_uninstall(system, true);
  EXPECT_EQ(outcome.exit, SetupExit::Incomplete);
  EXPECT_EQ(outcome.text,
            std::string("Hardware stock defaults restored, but Corvane was not removed "
                        "completely: ") +
                S::kStartMenuLink + " was not removed: Access is denied. (os error 5); " +
                S::kProgram + " was not removed: Access is denied. (os error 5).");
  EXPECT_FALSE(system.fs.is_regular_file(S::kDesktopLink));
  EXPECT_FALSE(system.fs.is_regular_file(in_dir("corvane.log")));
  EXPECT_TRUE(outcome.cleanup.has_value());
}

// The success text only when the restore ran and said so; otherwise the text names what
// went wrong, and the stock values count as not restored.
TEST(Uninstallation, OutcomeByFailingStep) {
  using Outcome = ProcessResult::Outcome;
  const std::string restore =
      std::string("the stock restore (\"") + S::kProgram + "\" --safe-stock)";
  const std::string not_restored =
      "Corvane was uninstalled, but the hardware stock defaults were not restored: ";
  const std::string partly =
      "Corvane was partly uninstalled, and the hardware stock defaults were not restored: ";
  const std::string not_removed =
      "Hardware stock defaults restored, but Corvane was not removed completely: ";
  const std::string running =
      "could not end corvane.exe (process 4321), which keeps running (a copy started as "
      "administrator can only be ended by an administrator, or by signing out)";
  struct Case {
    const char* name;
    std::function<void(RecordingSetupSystem&)> fail;
    SetupExit exit;
    std::string text;
  };
  const Case cases[] = {
      {"everything works", [](RecordingSetupSystem&) {}, SetupExit::Success,
       "Corvane uninstalled and hardware stock defaults restored."},
      {"restore cannot start",
       [](RecordingSetupSystem& s) {
         s.safe_stock = {};
         s.safe_stock.error_text = "Access is denied.";
       },
       SetupExit::StockNotRestored,
       not_restored + restore + " could not be started: Access is denied."},
      {"restore cannot be waited for",
       [](RecordingSetupSystem& s) {
         s.safe_stock.outcome = Outcome::WaitFailed;
         s.safe_stock.error_text = "The handle is invalid.";
       },
       SetupExit::StockNotRestored,
       not_restored + restore + " could not be waited for: The handle is invalid."},
      {"restore times out",
       [](RecordingSetupSystem& s) { s.safe_stock.outcome = Outcome::TimedOut; },
       SetupExit::StockNotRestored,
       not_restored + restore + " did not finish in time and was ended."},
      {"restore fails",
       [](RecordingSetupSystem& s) {
         s.safe_stock.exit_code = 101;
         s.safe_stock.std_out.clear();
       },
       SetupExit::StockNotRestored, not_restored + restore + " ended with exit code 101."},
      {"restore warns",
       [](RecordingSetupSystem& s) {
         s.safe_stock.std_out.clear();
         s.safe_stock.std_err =
             "Corvane: Safe stock restore warning: NVML reset failed: GPU is lost\r\n";
       },
       SetupExit::StockNotRestored,
       not_restored + restore + " reported: NVML reset failed: GPU is lost."},
      {"restore says nothing", [](RecordingSetupSystem& s) { s.safe_stock.std_out.clear(); },
       SetupExit::StockNotRestored,
       not_restored + restore + " did not confirm that the stock values are back."},
      {"program is a link", [](RecordingSetupSystem& s) { s.fs.links.insert(S::kProgram); },
       SetupExit::StockNotRestored,
       not_restored + "no stock restore ran: " + S::kProgram +
           " is not the program Corvane installed."},
      {"elevated copy keeps running",
       [](RecordingSetupSystem& s) {
         s.still_running = {{4321, "C:\\Corvane\\corvane.exe"}};
       },
       SetupExit::StockNotRestored, not_restored + running + "."},
      {"install folder unknown", [](RecordingSetupSystem& s) { s.env.local.reset(); },
       SetupExit::StockNotRestored,
       "No installed Corvane was found, so no stock restore ran: Windows did not name this "
       "user's local application data folder (FOLDERID_LocalAppData), and Corvane installs "
       "nowhere else."},
      {"registry refuses",
       [](RecordingSetupSystem& s) {
         s.reg.fail_delete["Corvane"] = 5;
         s.reg.fail_delete[kUninstall] = 5;
       },
       SetupExit::Incomplete,
       not_removed +
           "the autostart value Corvane was not removed: access is denied (error 5); the "
           "uninstall entry " +
           kUninstall + " was not removed: access is denied (error 5)."},
      {"restore fails and a file stays",
       [](RecordingSetupSystem& s) {
         s.safe_stock.outcome = Outcome::TimedOut;
         s.fs.fail[S::kDesktopLink] = "Access is denied.";
       },
       SetupExit::StockNotRestored,
       partly + restore + " did not finish in time and was ended. Not removed: " + S::kDesktopLink +
           " was not removed: Access is denied."},
      // A copy that could not be ended still holds its program file.
      {"running copy keeps the program",
       [](RecordingSetupSystem& s) {
         s.still_running = {{4321, "C:\\Corvane\\corvane.exe"}};
         s.fs.fail[S::kProgram] = "The process cannot access the file.";
       },
       SetupExit::StockNotRestored,
       partly + running + ". Not removed: " + S::kProgram +
           " was not removed: The process cannot access the file."},
      {"restored, program stays",
       [](RecordingSetupSystem& s) { s.fs.fail[S::kProgram] = "Access is denied."; },
       SetupExit::Incomplete, not_removed + S::kProgram + " was not removed: Access is denied."},
  };
  for (const Case& c : cases) {
    RecordingSetupSystem system;
    install_with_data(system);
    c.fail(system);
    const UninstallOutcome outcome = run_uninstall(system, /*delete_data=*/false);
    EXPECT_EQ(outcome.exit, c.exit) << c.name;
    EXPECT_EQ(outcome.text, c.text) << c.name;
    EXPECT_EQ(outcome.succeeded(), c.exit == SetupExit::Success) << c.name;
    // Whatever failed, the rest of the removal happened.
    EXPECT_FALSE(system.reg.text(kRun, "Corvane").has_value() &&
                 !system.reg.fail_delete.count("Corvane"))
        << c.name;
    EXPECT_FALSE(system.fs.is_regular_file(S::kStartMenuLink)) << c.name;
  }
}

// Nothing installed: the text says so, whatever else the uninstallation met; the stock
// values are still not known to be back (no restore ran), so the exit code says that.
TEST(Uninstallation, NotInstalledOutcomes) {
  const std::string absent = std::string("Corvane was not installed: ") + S::kProgram +
                             " was not found, so no stock restore ran.";
  struct Case {
    const char* name;
    std::function<void(RecordingSetupSystem&)> arrange;
    std::string text;
  };
  const Case cases[] = {
      {"nothing there", [](RecordingSetupSystem&) {}, absent},
      {"only leftovers, all removed",
       [](RecordingSetupSystem& s) {
         s.fs.files[S::kStartMenuLink] = "lnk";
         s.reg.create_key(RegistryHive::CurrentUser, kUninstall);
       },
       absent},
      {"a leftover stays",
       [](RecordingSetupSystem& s) {
         s.fs.files[S::kDesktopLink] = "lnk";
         s.fs.fail[S::kDesktopLink] = "Access is denied.";
       },
       absent + " Not removed: " + S::kDesktopLink + " was not removed: Access is denied."},
      {"a copy from elsewhere keeps running",
       [](RecordingSetupSystem& s) {
         s.still_running = {{77, "D:\\Portable\\corvane.exe"}};
       },
       absent +
           " The hardware stock defaults were not restored: could not end corvane.exe (process "
           "77), which keeps running (a copy started as administrator can only be ended by an "
           "administrator, or by signing out)."},
  };
  for (const Case& c : cases) {
    RecordingSetupSystem system;
    c.arrange(system);
    const UninstallOutcome outcome = run_uninstall(system, /*delete_data=*/true);
    EXPECT_EQ(outcome.text, c.text) << c.name;
    EXPECT_EQ(outcome.exit, SetupExit::StockNotRestored) << c.name;
    EXPECT_EQ(outcome.text.find("uninstalled"), std::string::npos) << c.name;
    EXPECT_FALSE(system.reg.has_key(RegistryHive::CurrentUser, kUninstall)) << c.name;
  }
}

// A silent uninstallation (data deletion on) whose stock restore did not succeed keeps
// baseline_snapshot.json: it is the only record of the stock values, so the next start
// of a reinstalled Corvane can restore them, or run in Simulation when it is damaged. The
// text says where it is; the rest of the data goes as asked.
TEST(Uninstallation, SnapshotStaysWhileTheStockValuesAreNotKnownToBeBack) {
  using Outcome = ProcessResult::Outcome;
  const std::string snapshot = in_dir("baseline_snapshot.json");
  const std::string kept = " Kept " + snapshot +
                           ": the stock values are not known to be back, and this file is their "
                           "only record for the next start of Corvane (the folder stays with it).";
  struct Case {
    const char* name;
    std::function<void(RecordingSetupSystem&)> fail;
  };
  const Case cases[] = {
      {"restore warns",
       [](RecordingSetupSystem& s) {
         s.safe_stock.std_out.clear();
         s.safe_stock.std_err = "Corvane: Safe stock restore warning: NVML reset failed\r\n";
       }},
      {"restore fails", [](RecordingSetupSystem& s) { s.safe_stock.exit_code = 1; }},
      {"restore times out",
       [](RecordingSetupSystem& s) { s.safe_stock.outcome = Outcome::TimedOut; }},
      {"restore cannot start", [](RecordingSetupSystem& s) { s.safe_stock = {}; }},
      {"restore says nothing", [](RecordingSetupSystem& s) { s.safe_stock.std_out.clear(); }},
      {"program is a link", [](RecordingSetupSystem& s) { s.fs.links.insert(S::kProgram); }},
      {"a copy keeps running",
       [](RecordingSetupSystem& s) {
         s.still_running = {{4321, "C:\\Corvane\\corvane.exe"}};
       }},
      {"program missing", [](RecordingSetupSystem& s) { s.fs.files.erase(S::kProgram); }},
  };
  for (const Case& c : cases) {
    RecordingSetupSystem system;
    install_with_data(system);
    c.fail(system);
    const UninstallOutcome outcome = run_uninstall(system, /*delete_data=*/true);
    EXPECT_EQ(outcome.exit, SetupExit::StockNotRestored) << c.name;
    EXPECT_EQ(system.fs.files[snapshot], "data") << c.name;
    EXPECT_FALSE(system.has_step("remove " + snapshot)) << c.name;
    ASSERT_GE(outcome.text.size(), kept.size()) << c.name;
    EXPECT_EQ(outcome.text.substr(outcome.text.size() - kept.size()), kept) << c.name;
    for (const char* name : {"watchdog_state.json", "corvane.log", "corvane.previous.log"}) {
      EXPECT_FALSE(system.fs.is_regular_file(in_dir(name))) << c.name << " " << name;
    }
  }

  // The damaged snapshot the restore could not read, word for word as the program says it.
  RecordingSetupSystem system;
  install_with_data(system);
  const std::string warning =
      "baseline_snapshot.json is damaged (expected value at line 1 column 1), so the recorded "
      "stock values could not be read: the Windows power plan's processor settings were not "
      "restored (check them in the power options). The file was left in place; the next start "
      "runs in Simulation mode and shows this.";
  system.safe_stock.std_out.clear();
  system.safe_stock.std_err = "Corvane: Safe stock restore warning: " + warning + "\r\n";
  const UninstallOutcome outcome = run_uninstall(system, /*delete_data=*/true);
  EXPECT_EQ(outcome.text, std::string("Corvane was uninstalled, but the hardware stock defaults "
                                      "were not restored: the stock restore (\"") +
                              S::kProgram + "\" --safe-stock) reported: " + warning + kept);
  EXPECT_TRUE(system.fs.is_regular_file(snapshot));
  // uninstall.exe still goes; the folder, holding the snapshot, stays by itself.
  EXPECT_TRUE(outcome.cleanup.has_value());
}

// The installed program put the stock values back but could not save config.json with
// the Simulation mode it owes: the exit stays that of a restore that warned, and the text
// says what is true. The stock values being back, the snapshot goes with the other data.
TEST(Uninstallation, StockRestoredWithSimulationOwedIsNotCalledNotRestored) {
  const std::string warning =
      "stock restored; Simulation owed but config.json could not be saved: Access is denied. (os "
      "error 5); every start forces Simulation mode until it can be saved.";
  const std::string reported =
      std::string("the stock restore (\"") + S::kProgram + "\" --safe-stock) reported: " + warning;
  const auto owing = [&warning](RecordingSetupSystem& s) {
    s.safe_stock.std_out.clear();
    s.safe_stock.std_err = "Corvane: Safe stock restore warning: " + warning + "\r\n";
    s.safe_stock.exit_code = 1;
  };
  {
    RecordingSetupSystem system;
    install_with_data(system);
    owing(system);
    const UninstallOutcome outcome = run_uninstall(system, /*delete_data=*/true);
    EXPECT_EQ(outcome.exit, SetupExit::StockNotRestored);
    EXPECT_EQ(outcome.text,
              "Corvane was uninstalled and the hardware stock defaults restored, but " + reported);
    EXPECT_FALSE(system.fs.is_regular_file(in_dir("baseline_snapshot.json")));
  }
  {
    RecordingSetupSystem system;
    install_with_data(system);
    owing(system);
    system.fs.fail[S::kDesktopLink] = "Access is denied.";
    const UninstallOutcome outcome = run_uninstall(system, /*delete_data=*/false);
    EXPECT_EQ(outcome.exit, SetupExit::StockNotRestored);
    EXPECT_EQ(outcome.text,
              "Corvane was partly uninstalled and the hardware stock defaults restored, but " +
                  reported + " Not removed: " + S::kDesktopLink +
                  " was not removed: Access is denied.");
  }
  // No watchdog file took the owed Simulation either: the snapshot's marker is its only
  // record, so the snapshot stays however the rest of the data goes.
  {
    RecordingSetupSystem system;
    install_with_data(system);
    owing(system);
    const std::string snapshot = in_dir("baseline_snapshot.json");
    system.fs.files[snapshot] =
        R"({"active_override": true, "scheme_guid_str": "", "gpu_locked": false, )"
        R"("ryzenadj_applied": false, "timestamp_unix": 5})";
    const UninstallOutcome outcome = run_uninstall(system, /*delete_data=*/true);
    EXPECT_EQ(outcome.exit, SetupExit::StockNotRestored);
    EXPECT_EQ(outcome.text,
              "Corvane was uninstalled and the hardware stock defaults restored, but " + reported +
                  " Kept " + snapshot +
                  ": it still marks an unclean exit whose Simulation mode config.json does not "
                  "hold yet, and it is the only record of that for the next start of Corvane (the "
                  "folder stays with it).");
    EXPECT_TRUE(system.fs.is_regular_file(snapshot));
    EXPECT_FALSE(system.fs.is_regular_file(in_dir("watchdog_state.json")));
  }
  // Anything else around the same words is a restore that did not succeed: another exit
  // status, or a copy that kept running.
  {
    RecordingSetupSystem system;
    install_with_data(system);
    owing(system);
    system.safe_stock.exit_code = 101;
    const UninstallOutcome outcome = run_uninstall(system, /*delete_data=*/true);
    EXPECT_EQ(outcome.text.rfind("Corvane was uninstalled, but the hardware stock defaults were "
                                 "not restored: ",
                                 0),
              0u)
        << outcome.text;
    EXPECT_TRUE(system.fs.is_regular_file(in_dir("baseline_snapshot.json")));
  }
  {
    RecordingSetupSystem system;
    install_with_data(system);
    owing(system);
    system.still_running = {{4321, "C:\\Corvane\\corvane.exe"}};
    const UninstallOutcome outcome = run_uninstall(system, /*delete_data=*/false);
    EXPECT_EQ(outcome.exit, SetupExit::StockNotRestored);
    EXPECT_EQ(outcome.text.rfind("Corvane was uninstalled, but the hardware stock defaults were "
                                 "not restored: could not end corvane.exe (process 4321)",
                                 0),
              0u)
        << outcome.text;
  }
}

// Run as administrator, the uninstallation leaves uninstall.exe and its folder: the
// deletion after the installer has ended goes by path, and by then the user could have
// replaced the folder by a link. It says so, and the run counts as incomplete.
TEST(Uninstallation, ElevatedLeavesTheUninstallerAndItsFolder) {
  const std::string left = std::string(S::kUninstaller) + " and the folder " + S::kInstallDir +
                           " were left: an uninstaller run as administrator deletes nothing "
                           "after it has ended, when the folder could have been replaced by a "
                           "link; delete them yourself.";
  for (const bool delete_data : {true, false}) {
    RecordingSetupSystem system;
    install_with_data(system);
    system.runs_elevated = true;
    const UninstallOutcome outcome = run_uninstall(system, delete_data);
    EXPECT_FALSE(outcome.cleanup.has_value()) << delete_data;
    EXPECT_EQ(outcome.exit, SetupExit::Incomplete) << delete_data;
    EXPECT_EQ(outcome.text,
              "Hardware stock defaults restored, but Corvane was not removed completely: " + left)
        << delete_data;
    EXPECT_FALSE(system.fs.is_regular_file(S::kProgram)) << delete_data;
    EXPECT_FALSE(system.reg.has_key(RegistryHive::CurrentUser, kUninstall)) << delete_data;
  }

  // A failed restore still wins the exit code; both are said.
  RecordingSetupSystem system;
  install_with_data(system);
  system.runs_elevated = true;
  system.safe_stock.outcome = ProcessResult::Outcome::TimedOut;
  const UninstallOutcome outcome = run_uninstall(system, /*delete_data=*/false);
  EXPECT_EQ(outcome.exit, SetupExit::StockNotRestored);
  EXPECT_EQ(outcome.text,
            std::string("Corvane was partly uninstalled, and the hardware stock defaults were not "
                        "restored: the stock restore (\"") +
                S::kProgram +
                "\" --safe-stock) did not finish in time and was ended. Not removed: " + left);
  EXPECT_FALSE(outcome.cleanup.has_value());
}

std::string watchdog_text(bool simulation_owed) {
  WatchdogDiskState state;
  state.simulation_owed = simulation_owed;
  return watchdog_state_to_json(state).value();
}

// A silent uninstallation keeps watchdog_state.json while it owes a forced Simulation
// (after an unclean exit config.json could not be saved with it, and the uninstallation
// never deletes config.json, which may still say Live Hardware): the file is the only
// record, so the next start of a reinstalled Corvane forces Simulation again. It says so,
// as it does of a kept snapshot; a watchdog file that owes nothing goes as asked.
TEST(Uninstallation, WatchdogStateStaysWhileItOwesASimulation) {
  const std::string snapshot = in_dir("baseline_snapshot.json");
  const std::string watchdog = in_dir("watchdog_state.json");
  const std::string kept_watchdog =
      "Kept " + watchdog +
      ": Simulation mode is owed after an unclean exit and config.json does not hold it yet, and "
      "this file is its only record for the next start of Corvane (the folder stays with it).";
  const std::string kept_snapshot = "Kept " + snapshot +
                                    ": the stock values are not known to be back, and this file "
                                    "is their only record for the next start of Corvane (the "
                                    "folder stays with it).";
  const std::string restore = std::string("the stock restore (\"") + S::kProgram +
                              "\" --safe-stock) ended with exit code 1.";
  struct Case {
    const char* name;
    std::string watchdog;
    bool restore_fails;
    SetupExit exit;
    std::string text;
    bool watchdog_kept;
  };
  const Case cases[] = {
      {"owed, stock back", watchdog_text(true), false, SetupExit::Incomplete,
       "Hardware stock defaults restored, but Corvane was not removed completely. " + kept_watchdog,
       true},
      {"owes nothing", watchdog_text(false), false, SetupExit::Success,
       "Corvane uninstalled and hardware stock defaults restored.", false},
      {"damaged", "{\"simulation_owed\": true", false, SetupExit::Success,
       "Corvane uninstalled and hardware stock defaults restored.", false},
      {"owed, stock not back", watchdog_text(true), true, SetupExit::StockNotRestored,
       "Corvane was uninstalled, but the hardware stock defaults were not restored: " + restore +
           " " + kept_snapshot + " " + kept_watchdog,
       true},
  };
  for (const Case& c : cases) {
    RecordingSetupSystem system;
    install_with_data(system);
    system.fs.files[watchdog] = c.watchdog;
    if (c.restore_fails) system.safe_stock.exit_code = 1;
    const UninstallOutcome outcome = run_uninstall(system, /*delete_data=*/true);
    EXPECT_EQ(outcome.exit, c.exit) << c.name;
    EXPECT_EQ(outcome.text, c.text) << c.name;
    EXPECT_EQ(system.fs.is_regular_file(watchdog), c.watchdog_kept) << c.name;
    EXPECT_EQ(system.has_step("remove " + watchdog), !c.watchdog_kept) << c.name;
    EXPECT_FALSE(system.fs.is_regular_file(in_dir("corvane.log"))) << c.name;
  }
}

// A folder where baseline_snapshot.json belongs: the restore cannot read it (exit 4), the
// folder stays, and the text says that it was kept and why, as for a kept file.
TEST(Uninstallation, AFolderInPlaceOfTheSnapshotIsKeptAndSaidSo) {
  RecordingSetupSystem system;
  install_with_data(system);
  const std::string snapshot = in_dir("baseline_snapshot.json");
  system.fs.files.erase(snapshot);
  system.fs.folders.insert(snapshot);
  system.safe_stock.std_out.clear();
  system.safe_stock.std_err =
      "Corvane: Safe stock restore warning: baseline_snapshot.json is damaged (a folder is in "
      "its place)\r\n";
  const UninstallOutcome outcome = run_uninstall(system, /*delete_data=*/true);
  EXPECT_EQ(outcome.exit, SetupExit::StockNotRestored);
  EXPECT_EQ(outcome.text,
            std::string("Corvane was uninstalled, but the hardware stock defaults were not "
                        "restored: the stock restore (\"") +
                S::kProgram +
                "\" --safe-stock) reported: baseline_snapshot.json is damaged (a folder is in its "
                "place). Kept " +
                snapshot +
                ": a folder stands where the baseline snapshot belongs, and while the stock "
                "values are not known to be back it tells the next start of Corvane to run in "
                "Simulation mode (the install folder stays with it).");
  EXPECT_EQ(system.fs.path_kind(snapshot), PathKind::Folder);
}

// Run as administrator, the uninstallation leaves the folder to the user; what it kept on
// purpose is named as what to keep there, never as something to delete.
TEST(Uninstallation, ElevatedNamesTheKeptFilesTheFolderMustKeep) {
  const std::string snapshot = in_dir("baseline_snapshot.json");
  const std::string watchdog = in_dir("watchdog_state.json");
  const std::string left = std::string(S::kUninstaller) + " and the folder " + S::kInstallDir +
                           " were left: an uninstaller run as administrator deletes nothing "
                           "after it has ended, when the folder could have been replaced by a "
                           "link; delete " +
                           S::kUninstaller + " yourself, but not the folder: keep ";
  struct Case {
    const char* name;
    std::function<void(RecordingSetupSystem&)> arrange;
    std::string keep;  // what the text says to keep
  };
  const Case cases[] = {
      {"the snapshot, restore failed", [](RecordingSetupSystem& s) { s.safe_stock.exit_code = 1; },
       snapshot},
      {"a folder in place of the snapshot",
       [&](RecordingSetupSystem& s) {
         s.fs.files.erase(snapshot);
         s.fs.folders.insert(snapshot);
         s.safe_stock.exit_code = 1;
       },
       snapshot},
      {"the watchdog state owes Simulation",
       [&](RecordingSetupSystem& s) { s.fs.files[watchdog] = watchdog_text(true); }, watchdog},
      {"both",
       [&](RecordingSetupSystem& s) {
         s.safe_stock.exit_code = 1;
         s.fs.files[watchdog] = watchdog_text(true);
       },
       snapshot + " and " + watchdog},
  };
  for (const Case& c : cases) {
    RecordingSetupSystem system;
    install_with_data(system);
    system.runs_elevated = true;
    c.arrange(system);
    const UninstallOutcome outcome = run_uninstall(system, /*delete_data=*/true);
    EXPECT_NE(outcome.text.find(left + c.keep + " in it."), std::string::npos)
        << c.name << ": " << outcome.text;
    EXPECT_EQ(outcome.text.find("delete them yourself"), std::string::npos) << c.name;
    EXPECT_FALSE(outcome.cleanup.has_value()) << c.name;
  }
}

// Deleting the uninstall entry's tree never reaches the whole hive.
TEST(Uninstallation, TreeDeleteRefusesTheWholeHive) {
  MemoryRegistry registry;
  registry.create_key(RegistryHive::CurrentUser, "Software\\Other");
  for (const char* key : {"", "\\", "\\\\"}) {
    EXPECT_EQ(registry.delete_tree(RegistryHive::CurrentUser, key), reg::kInvalidParameter) << key;
  }
  EXPECT_EQ(registry.delete_tree(RegistryHive::CurrentUser, std::string_view("\0Software", 9)),
            reg::kInvalidParameter);
  EXPECT_TRUE(registry.has_key(RegistryHive::CurrentUser, "Software\\Other"));
  EXPECT_TRUE(names_whole_hive(""));
  EXPECT_FALSE(
      names_whole_hive("Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Corvane"));
}

}  // namespace
}  // namespace corvane::setup

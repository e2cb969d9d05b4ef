// Uninstallation through a recording system: stock values first, then everything the
// installation made, data only on request, and uninstall.exe left for the end.

#include <gtest/gtest.h>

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
  ASSERT_TRUE(run_install(system, S::kInstallDir, InstallOptions{}).ok());
  for (const char* name : {"baseline_snapshot.json", "watchdog_state.json", "corvane.log"}) {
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

TEST(Uninstallation, WithoutDataDeletionTheThreeFilesStay) {
  RecordingSetupSystem system;
  install_with_data(system);
  (void)run_uninstall(system, /*delete_data=*/false);
  for (const char* name : {"baseline_snapshot.json", "watchdog_state.json", "corvane.log"}) {
    EXPECT_TRUE(system.fs.is_regular_file(in_dir(name))) << name;
  }
  EXPECT_FALSE(system.fs.is_regular_file(S::kProgram));
}

// Never installed: no --safe-stock run, no cleanup, and leftovers still go.
TEST(Uninstallation, WithoutProgramNothingRunsAndLeftoversGo) {
  RecordingSetupSystem system;
  system.reg.create_key(RegistryHive::CurrentUser, kUninstall);
  system.fs.files[S::kDesktopLink] = "lnk";
  const UninstallOutcome outcome = run_uninstall(system, true);
  EXPECT_EQ(outcome.text, "Corvane uninstalled and hardware stock defaults restored.");
  for (const std::string& s : system.steps)
    EXPECT_EQ(s.rfind("safe-stock", 0), std::string::npos) << s;
  EXPECT_FALSE(system.reg.has_key(RegistryHive::CurrentUser, kUninstall));
  EXPECT_FALSE(system.fs.is_regular_file(S::kDesktopLink));
  EXPECT_FALSE(outcome.cleanup.has_value());
}

// Uninstallation always works on the default folder, whatever folder it runs from, and
// failures change nothing in the outcome.
TEST(Uninstallation, FailuresAreSkipped) {
  RecordingSetupSystem system;
  install_with_data(system);
  system.env.exe_path = "/somewhere/else/corvane_setup.exe";
  system.fs.fail[S::kStartMenuLink] = "Access is denied. (os error 5)";
  system.fs.fail[S::kProgram] = "Access is denied. (os error 5)";
  const UninstallOutcome outcome = run_uninstall(system, true);
  EXPECT_EQ(outcome.text, "Corvane uninstalled and hardware stock defaults restored.");
  EXPECT_FALSE(system.fs.is_regular_file(S::kDesktopLink));
  EXPECT_FALSE(system.fs.is_regular_file(in_dir("corvane.log")));
  EXPECT_TRUE(outcome.cleanup.has_value());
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

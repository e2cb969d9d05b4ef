// Installation through a recording system: the order of its steps, the values it writes,
// which failures stop it and which are ignored.

#include <gtest/gtest.h>

#include "config/app_config.h"
#include "config/config_json.h"
#include "setup/installation.h"
#include "setup/setup_constants.h"
#include "support/recording_setup_system.h"

namespace corvane::setup {
namespace {

using test::RecordingSetupSystem;
using S = RecordingSetupSystem;

constexpr const char* kRun = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr const char* kUninstall =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Corvane";

std::string step(std::string a, std::string b = "") { return a + b; }

Result<std::string> install(RecordingSetupSystem& system, InstallOptions options = {}) {
  return run_install(system, S::kInstallDir, options);
}

TEST(Installation, StepsInOrder) {
  RecordingSetupSystem system;
  const Result<std::string> result = install(system);
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_EQ(result.value(), "Installed Corvane v0.1.0 cleanly to /home/u/AppData/Local/Corvane");

  const std::vector<std::string> expected = {
      "stop instances",
      step("mkdir ", S::kInstallDir),
      step("write ", S::kInstallDir) + "/corvane.exe.tmp",
      step("rename ", S::kInstallDir) + "/corvane.exe.tmp -> " + S::kProgram,
      step("copy ", S::kSetupExe) + " -> " + S::kUninstaller,
      "mkdir /home/u/AppData/Roaming/Microsoft/Windows/Start Menu/Programs",
      step("shortcut ", S::kStartMenuLink) + " -> " + S::kProgram + " in " + S::kInstallDir,
      "mkdir /home/u/Desktop",
      step("shortcut ", S::kDesktopLink) + " -> " + S::kProgram + " in " + S::kInstallDir,
      step("reg set ", kRun) + " Corvane",
      step("reg set ", kUninstall) + " DisplayName",
      step("reg set ", kUninstall) + " DisplayVersion",
      step("reg set ", kUninstall) + " Publisher",
      step("reg set ", kUninstall) + " URLInfoAbout",
      step("reg set ", kUninstall) + " InstallLocation",
      step("reg set ", kUninstall) + " DisplayIcon",
      step("reg set ", kUninstall) + " UninstallString",
      step("reg set ", kUninstall) + " EstimatedSize",
      step("reg set ", kUninstall) + " NoModify",
      step("reg set ", kUninstall) + " NoRepair",
      step("launch ", S::kProgram) + " in " + S::kInstallDir,
  };
  EXPECT_EQ(system.steps, expected);
  EXPECT_EQ(system.fs.files[S::kProgram], system.payload_bytes);
  EXPECT_EQ(system.fs.files.count(std::string(S::kInstallDir) + "/corvane.exe.tmp"), 0u);
}

TEST(Installation, WritesEveryRegistryValue) {
  RecordingSetupSystem system;
  system.payload_bytes.assign(6279680, 'x');
  ASSERT_TRUE(install(system).ok());
  auto& reg = system.reg;
  EXPECT_EQ(reg.text(kRun, "Corvane"), "\"/home/u/AppData/Local/Corvane/corvane.exe\" --minimized");
  EXPECT_EQ(reg.text(kUninstall, "DisplayName"), "Corvane");
  EXPECT_EQ(reg.text(kUninstall, "DisplayVersion"), "0.1.0");
  EXPECT_EQ(reg.text(kUninstall, "Publisher"), std::string(kPublisher));
  EXPECT_EQ(reg.text(kUninstall, "URLInfoAbout"), std::string(kInfoUrl));
  EXPECT_EQ(reg.text(kUninstall, "InstallLocation"), S::kInstallDir);
  EXPECT_EQ(reg.text(kUninstall, "DisplayIcon"), S::kProgram);
  EXPECT_EQ(reg.text(kUninstall, "UninstallString"),
            "\"/home/u/AppData/Local/Corvane/uninstall.exe\" --uninstall");
  // Derived from the carried program: 6279680 bytes are 6132 KiB.
  EXPECT_EQ(reg.dword(kUninstall, "EstimatedSize"), 6132u);
  EXPECT_EQ(reg.dword(kUninstall, "NoModify"), 1u);
  EXPECT_EQ(reg.dword(kUninstall, "NoRepair"), 1u);
}

// Upgrading over a running Live instance: it is stopped, then the old program puts the
// stock values back before it is overwritten.
TEST(Installation, OldProgramRestoresStockBeforeItIsReplaced) {
  RecordingSetupSystem system;
  system.fs.files[S::kProgram] = "old program";
  ASSERT_TRUE(install(system).ok());
  ASSERT_GE(system.steps.size(), 3u);
  EXPECT_EQ(system.steps[0], "stop instances");
  EXPECT_EQ(system.steps[1], step("safe-stock ", S::kProgram));
  EXPECT_EQ(system.steps[2], step("mkdir ", S::kInstallDir));
  EXPECT_EQ(system.fs.files[S::kProgram], system.payload_bytes);
}

TEST(Installation, FileFailuresStopWithTheirTexts) {
  struct Case {
    std::string failing_path;
    std::string expected;
    bool temp_left;
  };
  const std::string dir = S::kInstallDir;
  const Case cases[] = {
      {dir, "create install dir " + dir + ": Access is denied. (os error 5)", false},
      {dir + "/corvane.exe.tmp",
       "write payload " + dir + "/corvane.exe.tmp: Access is denied. (os error 5)", false},
  };
  for (const Case& c : cases) {
    RecordingSetupSystem system;
    system.fs.fail[c.failing_path] = "Access is denied. (os error 5)";
    const Result<std::string> result = install(system);
    ASSERT_FALSE(result.ok()) << c.failing_path;
    EXPECT_EQ(result.error(), c.expected);
    EXPECT_FALSE(system.fs.is_regular_file(S::kProgram));
    EXPECT_FALSE(system.has_step(step("launch ", S::kProgram) + " in " + dir));
    EXPECT_EQ(system.reg.text(kUninstall, "DisplayName"), std::nullopt);
  }
}

TEST(Installation, FailedRenameKeepsTheTemporaryFileAndStops) {
  RecordingSetupSystem system;
  const std::string temp = std::string(S::kInstallDir) + "/corvane.exe.tmp";
  system.fs.files[S::kProgram] = "old program";
  system.fs.fail_rename[temp] = "The process cannot access the file. (os error 32)";
  const Result<std::string> result = install(system);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(),
            step("finalize ", S::kProgram) + ": The process cannot access the file. (os error 32)");
  EXPECT_EQ(system.fs.files[temp], system.payload_bytes);
  EXPECT_EQ(system.fs.files[S::kProgram], "old program");
  EXPECT_FALSE(system.has_step(step("copy ", S::kSetupExe) + " -> " + S::kUninstaller));
}

// The first failing registry write stops the installation; later values are absent and
// nothing is launched.
TEST(Installation, FirstFailingRegistryWriteStops) {
  struct Case {
    const char* failing_value;
    const char* expected;
    std::vector<const char*> present;
    std::vector<const char*> absent;
  };
  const Case cases[] = {
      {"Corvane", "RegSetValueExW(Corvane) error 5", {}, {"DisplayName"}},
      {"Publisher",
       "RegSetValueExW(Publisher) error 5",
       {"DisplayName", "DisplayVersion"},
       {"Publisher", "URLInfoAbout", "UninstallString", "EstimatedSize"}},
      {"EstimatedSize",
       "RegSetValueExW(EstimatedSize) error 5",
       {"DisplayName", "UninstallString"},
       {"EstimatedSize", "NoModify", "NoRepair"}},
  };
  for (const Case& c : cases) {
    RecordingSetupSystem system;
    system.reg.fail_set[c.failing_value] = 5;
    const Result<std::string> result = install(system);
    ASSERT_FALSE(result.ok()) << c.failing_value;
    EXPECT_EQ(result.error(), c.expected);
    for (const char* name : c.present) {
      EXPECT_TRUE(system.reg.text(kUninstall, name) || system.reg.dword(kUninstall, name)) << name;
    }
    for (const char* name : c.absent) {
      EXPECT_FALSE(system.reg.text(kUninstall, name) || system.reg.dword(kUninstall, name)) << name;
    }
    EXPECT_FALSE(system.has_step(step("launch ", S::kProgram) + " in " + S::kInstallDir));
  }
}

TEST(Installation, KeyThatCannotBeCreatedStops) {
  RecordingSetupSystem system;
  system.reg.fail_create[kRun] = 5;
  const Result<std::string> result = install(system);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), step("RegCreateKeyExW(", kRun) + ") error 5");
  EXPECT_EQ(system.reg.text(kUninstall, "DisplayName"), std::nullopt);
}

// The uninstaller copy, the shortcuts and the launch fail silently.
TEST(Installation, IgnoredFailures) {
  RecordingSetupSystem system;
  system.fail_copy = true;
  system.fail_shortcut = true;
  system.fail_launch = true;
  system.fs.fail["/home/u/Desktop"] = "Access is denied. (os error 5)";
  const Result<std::string> result = install(system);
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_TRUE(system.has_step(step("shortcut ", S::kDesktopLink) + " -> " + S::kProgram + " in " +
                              S::kInstallDir));
  EXPECT_EQ(system.reg.dword(kUninstall, "NoRepair"), 1u);
  EXPECT_TRUE(system.has_step(step("launch ", S::kProgram) + " in " + S::kInstallDir));
}

TEST(Installation, OptionsOffLeaveTheirStepsOut) {
  RecordingSetupSystem system;
  InstallOptions options;
  options.start_menu = false;
  options.desktop = false;
  options.launch_after_install = false;
  ASSERT_TRUE(install(system, options).ok());
  for (const std::string& s : system.steps) {
    EXPECT_EQ(s.rfind("shortcut ", 0), std::string::npos) << s;
    EXPECT_EQ(s.rfind("launch ", 0), std::string::npos) << s;
  }
}

TEST(Installation, MissingUserFoldersLeaveTheirShortcutsOut) {
  RecordingSetupSystem system;
  system.env.variables.erase("APPDATA");
  system.env.variables["USERPROFILE"] = "";
  ASSERT_TRUE(install(system).ok());
  for (const std::string& s : system.steps)
    EXPECT_EQ(s.rfind("shortcut ", 0), std::string::npos) << s;
}

// uninstall.exe started to install again does not copy itself over itself.
TEST(Installation, RunningUninstallerIsNotCopiedOverItself) {
  RecordingSetupSystem system;
  system.env.exe_path = "/home/u/AppData/Local//Corvane/./UNINSTALL.EXE";
  ASSERT_TRUE(install(system).ok());
  for (const std::string& s : system.steps) EXPECT_EQ(s.rfind("copy ", 0), std::string::npos) << s;

  RecordingSetupSystem unknown_self;
  unknown_self.env.exe_path.reset();
  ASSERT_TRUE(install(unknown_self).ok());
  for (const std::string& s : unknown_self.steps)
    EXPECT_EQ(s.rfind("copy ", 0), std::string::npos) << s;
}

// Unticked autostart must stick: the Run value goes, and a first config.json says that
// autostart is off and the first run is done, so the program does not register it again.
TEST(Installation, AutostartOffRemovesTheValueAndWritesAFirstConfig) {
  RecordingSetupSystem system;
  system.reg.create_key(RegistryHive::CurrentUser, kRun);
  system.reg.MemoryRegistry::set_value(RegistryHive::CurrentUser, kRun, "Corvane",
                                       registry_string("\"old\" --minimized"));
  InstallOptions options;
  options.autostart_minimized = false;
  ASSERT_TRUE(install(system, options).ok());
  EXPECT_EQ(system.reg.text(kRun, "Corvane"), std::nullopt);
  EXPECT_TRUE(system.has_step(step("reg delete ", kRun) + " Corvane"));
  ASSERT_TRUE(system.fs.is_regular_file(S::kConfigFile));
  const auto config = config_from_json(system.fs.files[S::kConfigFile]);
  ASSERT_TRUE(config.ok()) << config.error();
  EXPECT_FALSE(config->system.autostart_with_windows);
  EXPECT_TRUE(config->system.first_run_completed);
  EXPECT_EQ(config->tuning, AppConfig{}.tuning);
  EXPECT_EQ(system.reg.dword(kUninstall, "NoRepair"), 1u);
}

TEST(Installation, AutostartOffKeepsAnExistingConfig) {
  RecordingSetupSystem system;
  system.fs.files[S::kConfigFile] = "{ the user's own }";
  InstallOptions options;
  options.autostart_minimized = false;
  ASSERT_TRUE(install(system, options).ok());
  EXPECT_EQ(system.fs.files[S::kConfigFile], "{ the user's own }");
}

TEST(Installation, AutostartOnWritesNoConfig) {
  RecordingSetupSystem system;
  ASSERT_TRUE(install(system).ok());
  EXPECT_FALSE(system.fs.is_regular_file(S::kConfigFile));
}

TEST(Installation, EstimatedSizeIsWholeKibibytes) {
  EXPECT_EQ(estimated_size_kib(0), 0u);
  EXPECT_EQ(estimated_size_kib(1023), 0u);
  EXPECT_EQ(estimated_size_kib(1024), 1u);
  EXPECT_EQ(estimated_size_kib(6279680), 6132u);
}

}  // namespace
}  // namespace corvane::setup

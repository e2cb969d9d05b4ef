// Installation through a recording system: the order of its steps, the values it writes,
// which failures stop it and which are ignored.

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "config/app_config.h"
#include "config/config_json.h"
#include "setup/installation.h"
#include "setup/setup_constants.h"
#include "setup/setup_paths.h"
#include "support/recording_setup_system.h"

namespace corvane::setup {
namespace {

using test::RecordingSetupSystem;
using S = RecordingSetupSystem;

// Key that holds the autostart value named "Corvane"; the tests read it, fail writes to it and
// build expected step strings from this exact path, so it has to match the key run_install writes.
constexpr const char* kRun = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
// Key of the uninstall entry; every value checked below (DisplayName through NoRepair) is read
// under this path, and StepsInOrder expects one "reg set" step per value here.
constexpr const char* kUninstall =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Corvane";

// Joins two pieces into a std::string so that expected steps can start from char* constants such
// as S::kInstallDir, which cannot be joined to a literal with + on their own; with b left empty,
// step(x) is just x as a string.
std::string step(std::string a, std::string b = "") { return a + b; }

// Installs into the recording system's fixed folder; default InstallOptions keep the shortcuts,
// autostart and launch on, as StepsInOrder shows by expecting both shortcuts, the Run value and
// the launch step.
SetupOutcome install(RecordingSetupSystem& system, InstallOptions options = {}) {
  return run_install(system, S::kInstallDir, options);
}

TEST(Installation, StepsInOrder) {
  RecordingSetupSystem system;
  const SetupOutcome result = install(system);
  // Streaming result.text into the assertion prints the outcome's own explanation when the run did
  // not succeed.
  ASSERT_TRUE(result.succeeded()) << result.text;
  // "cleanly" is only in this text; a run with failed steps that did not stop it reads "to <dir>,
  // but: ..." instead, as FailedStepsThatDoNotStopAreNamed expects.
  EXPECT_EQ(result.text, "Installed Corvane v0.1.0 cleanly to /home/u/AppData/Local/Corvane");

  // The payload goes to corvane.exe.tmp and is then renamed over the program, each shortcut's
  // folder is created just before it, the uninstall values are set in a fixed order, and launch
  // comes last.
  const std::vector<std::string> expected = {
      "stop instances",
      step("mkdir ", S::kInstallDir),
      step("write ", S::kInstallDir) + "/corvane.exe.tmp",
      step("rename ", S::kInstallDir) + "/corvane.exe.tmp -> " + S::kProgram,
      step("copy ", S::kSetupExe) + " -> " + S::kUninstaller,
      "mkdir /home/u/AppData/Roaming/Microsoft/Windows/Start Menu/Programs",
      step("shortcut ", S::kStartMenuLink) + " -> " + S::kProgram + " in " + S::kInstallDir,
      "mkdir /home/u/OneDrive/Desktop",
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
  // After the rename the program holds exactly the payload bytes, and the next line checks that no
  // .tmp file is left behind.
  EXPECT_EQ(system.fs.files[S::kProgram], system.payload_bytes);
  EXPECT_EQ(system.fs.files.count(std::string(S::kInstallDir) + "/corvane.exe.tmp"), 0u);
}

TEST(Installation, WritesEveryRegistryValue) {
  RecordingSetupSystem system;
  system.payload_bytes.assign(6279680, 'x');
  // The installer's own file counts toward EstimatedSize because uninstall.exe is copied from it.
  system.fs.files[S::kSetupExe].assign(1048576, 's');
  ASSERT_TRUE(install(system).succeeded());
  auto& reg = system.reg;
  // The path is quoted so that a folder with spaces still reads as one argument, and --minimized
  // is passed after it.
  EXPECT_EQ(reg.text(kRun, "Corvane"), "\"/home/u/AppData/Local/Corvane/corvane.exe\" --minimized");
  EXPECT_EQ(reg.text(kUninstall, "DisplayName"), "Corvane");
  EXPECT_EQ(reg.text(kUninstall, "DisplayVersion"), "0.1.0");
  EXPECT_EQ(reg.text(kUninstall, "Publisher"), std::string(kPublisher));
  EXPECT_EQ(reg.text(kUninstall, "URLInfoAbout"), std::string(kInfoUrl));
  EXPECT_EQ(reg.text(kUninstall, "InstallLocation"), S::kInstallDir);
  EXPECT_EQ(reg.text(kUninstall, "DisplayIcon"), S::kProgram);
  // The uninstall command names the uninstaller copy, not the program, and passes --uninstall.
  EXPECT_EQ(reg.text(kUninstall, "UninstallString"),
            "\"/home/u/AppData/Local/Corvane/uninstall.exe\" --uninstall");
  // What the folder holds: the program (6279680 bytes) and uninstall.exe (1048576 bytes)
  // are 7156.5 KiB, not the program's 6132 alone.
  EXPECT_EQ(reg.dword(kUninstall, "EstimatedSize"), 7156u);
  // NoModify and NoRepair are checked as DWORD values, unlike the text values above.
  EXPECT_EQ(reg.dword(kUninstall, "NoModify"), 1u);
  EXPECT_EQ(reg.dword(kUninstall, "NoRepair"), 1u);
}

// Upgrading over a running Live instance: it is stopped, then the old program puts the
// stock values back before it is overwritten.
TEST(Installation, OldProgramRestoresStockBeforeItIsReplaced) {
  RecordingSetupSystem system;
  // An existing program file is what makes the stock restore run; the restore has to happen while
  // this old file is still there, before the rename replaces it.
  system.fs.files[S::kProgram] = "old program";
  ASSERT_TRUE(install(system).succeeded());
  ASSERT_GE(system.steps.size(), 3u);
  EXPECT_EQ(system.steps[0], "stop instances");
  // The restore sits between stopping the instances and creating the folder, so the old program
  // runs only once no copy is left running.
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
  // One case fails creating the install folder and one fails writing the .tmp file; each stops
  // with the action, the path and the system's message.
  const Case cases[] = {
      {dir, "create install dir " + dir + ": Access is denied. (os error 5)", false},
      {dir + "/corvane.exe.tmp",
       "write payload " + dir + "/corvane.exe.tmp: Access is denied. (os error 5)", false},
  };
  for (const Case& c : cases) {
    RecordingSetupSystem system;
    system.fs.fail[c.failing_path] = "Access is denied. (os error 5)";
    const SetupOutcome result = install(system);
    EXPECT_EQ(result.exit, SetupExit::Stopped) << c.failing_path;
    EXPECT_EQ(result.text, c.expected);
    // Neither failure leaves a program, a launch or an uninstall entry, so the stop comes before
    // the registry and launch steps.
    EXPECT_FALSE(system.fs.is_regular_file(S::kProgram));
    EXPECT_FALSE(system.has_step(step("launch ", S::kProgram) + " in " + dir));
    EXPECT_EQ(system.reg.text(kUninstall, "DisplayName"), std::nullopt);
  }
}

TEST(Installation, FailedRenameKeepsTheTemporaryFileAndStops) {
  RecordingSetupSystem system;
  const std::string temp = std::string(S::kInstallDir) + "/corvane.exe.tmp";
  system.fs.files[S::kProgram] = "old program";
  // The payload is written, but moving the .tmp file onto corvane.exe fails.
  system.fs.fail_rename[temp] = "The process cannot access the file. (os error 32)";
  const SetupOutcome result = install(system);
  EXPECT_EQ(result.exit, SetupExit::Stopped);
  EXPECT_EQ(result.text,
            step("finalize ", S::kProgram) + ": The process cannot access the file. (os error 32)");
  // The temporary file is kept with the full payload, and the old program stays as it was.
  EXPECT_EQ(system.fs.files[temp], system.payload_bytes);
  EXPECT_EQ(system.fs.files[S::kProgram], "old program");
  // The stop comes before the uninstaller copy, so it and all later steps are skipped.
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
  // Failing the Run value, the first registry write, leaves no uninstall values; failing Publisher
  // keeps the two values set before it; failing EstimatedSize keeps the earlier ones and drops the
  // two after it.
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
    // fail_set is keyed by the value's name alone, so the failure hits whichever key that name is
    // written under.
    system.reg.fail_set[c.failing_value] = 5;
    const SetupOutcome result = install(system);
    EXPECT_EQ(result.exit, SetupExit::Stopped) << c.failing_value;
    EXPECT_EQ(result.text, c.expected);
    for (const char* name : c.present) {
      // A value counts as present if it reads as text or as a DWORD, since the lists mix both
      // kinds.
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
  // Failing to create the Run key stops the run with the Win32 call and key path in the text,
  // before any uninstall value is written.
  system.reg.fail_create[kRun] = 5;
  const SetupOutcome result = install(system);
  EXPECT_EQ(result.exit, SetupExit::Stopped);
  EXPECT_EQ(result.text, step("RegCreateKeyExW(", kRun) + ") error 5");
  EXPECT_EQ(system.reg.text(kUninstall, "DisplayName"), std::nullopt);
}

// A step that does not stop the installation still counts: the installation goes on to
// the end, and the outcome names each step that failed and is not a success.
TEST(Installation, FailedStepsThatDoNotStopAreNamed) {
  struct Case {
    const char* name;
    std::function<void(RecordingSetupSystem&)> fail;
    std::string problems;
    bool retry_may_help;  // false: it fails the same way until something else changes
  };
  const std::string dir = S::kInstallDir;
  // Each case breaks one step that does not stop the installation, and lists the text it must add
  // after "but:".
  const Case cases[] = {
      {"uninstall.exe copy", [](RecordingSetupSystem& s) { s.fail_copy = true; },
       step(S::kUninstaller, " was not written: copy refused"), true},
      {"installer's own path unknown", [](RecordingSetupSystem& s) { s.env.exe_path.reset(); },
       step(S::kUninstaller, " was not written: the installer's own path is unknown"), false},
      {"shortcuts", [](RecordingSetupSystem& s) { s.fail_shortcut = true; },
       step("the Start Menu shortcut ", S::kStartMenuLink) +
           " was not created: shortcut refused; " + "the Desktop shortcut " + S::kDesktopLink +
           " was not created: shortcut refused",
       true},
      {"shortcuts refused by the link rule",
       [](RecordingSetupSystem& s) {
         // A custom refusal text is reported for both shortcuts, and for this case a retry is not
         // expected to help, unlike the plain refusal above.
         s.fail_shortcut = true;
         s.shortcut_error = "refused while elevated: x is a link (reparse point)";
       },
       step("the Start Menu shortcut ", S::kStartMenuLink) +
           " was not created: refused while elevated: x is a link (reparse point); " +
           "the Desktop shortcut " + S::kDesktopLink +
           " was not created: refused while elevated: x is a link (reparse point)",
       false},
      {"no folder for the shortcuts",
       [](RecordingSetupSystem& s) {
         // With both shell folders unknown and no environment variables left, neither shortcut
         // gets a folder; both are reported and neither stops the run.
         s.env.programs.reset();
         s.env.desktop.reset();
         s.env.variables.clear();
       },
       "no Start Menu shortcut: Windows named no folder for it; no Desktop shortcut: Windows "
       "named no folder for it",
       false},
      {"launch", [](RecordingSetupSystem& s) { s.fail_launch = true; },
       "Corvane was not started: launch refused", true},
      {"copy still running",
       [](RecordingSetupSystem& s) {
         // The stop step leaves process 4321 running, and the outcome names it with its path's
         // file name.
         s.still_running = {{4321, "C:\\Corvane\\corvane.exe"}};
       },
       "could not end corvane.exe (process 4321), which keeps running (a copy started as "
       "administrator can only be ended by an administrator, or by signing out)",
       false},
      {"old program's stock restore",
       [](RecordingSetupSystem& s) {
         s.fs.files[S::kProgram] = "old program";
         // A stock restore ending with exit code 3 is reported as a problem and the installation
         // goes on.
         s.safe_stock.exit_code = 3;
       },
       step("the stock restore (\"", S::kProgram) + "\" --safe-stock) ended with exit code 3",
       true},
  };
  for (const Case& c : cases) {
    RecordingSetupSystem system;
    c.fail(system);
    const SetupOutcome result = install(system);
    EXPECT_EQ(result.exit, SetupExit::Incomplete) << c.name;
    // Incomplete maps to process exit code 3, while the Stopped run for an unknown install folder
    // maps to 2.
    EXPECT_EQ(result.exit_code(), 3) << c.name;
    // Problems are joined with "; " in the order they occurred, and the sentence ends with ".".
    EXPECT_EQ(result.text, "Installed Corvane v0.1.0 to " + dir + ", but: " + c.problems + ".")
        << c.name;
    EXPECT_EQ(result.retry_may_help, c.retry_may_help) << c.name;
    // Everything after the failed step still happened.
    EXPECT_EQ(system.reg.dword(kUninstall, "NoRepair"), 1u) << c.name;
    EXPECT_EQ(system.fs.files[S::kProgram], system.payload_bytes) << c.name;
  }
}

// Only a program that is where the installation put it, under its own name and not a
// link to another file, is started for the stock restore.
TEST(Installation, OnlyTheInstalledProgramRunsTheStockRestore) {
  RecordingSetupSystem system;
  system.fs.files[S::kProgram] = "the program";
  // Accepted only as corvane.exe directly in the install folder; another name, another folder and
  // a subfolder are each rejected below.
  EXPECT_TRUE(is_installed_program(system.fs, S::kProgram, S::kInstallDir));
  system.fs.files["/home/u/AppData/Local/Corvane/other.exe"] = "x";
  system.fs.files["/home/u/Downloads/corvane.exe"] = "x";
  EXPECT_FALSE(
      is_installed_program(system.fs, "/home/u/AppData/Local/Corvane/other.exe", S::kInstallDir));
  EXPECT_FALSE(is_installed_program(system.fs, "/home/u/Downloads/corvane.exe", S::kInstallDir));
  EXPECT_FALSE(is_installed_program(system.fs, std::string(S::kInstallDir) + "/sub/corvane.exe",
                                    S::kInstallDir));

  // A link in its place is not run; the installation replaces it with the program.
  system.fs.links.insert(S::kProgram);
  // Even at the right path, a link is rejected.
  EXPECT_FALSE(is_installed_program(system.fs, S::kProgram, S::kInstallDir));
  const SetupOutcome result = install(system);
  // With the program path a link, no safe-stock step runs at all, yet the installation still
  // succeeds and replaces the link.
  for (const std::string& s : system.steps)
    EXPECT_EQ(s.rfind("safe-stock", 0), std::string::npos) << s;
  EXPECT_EQ(result.exit, SetupExit::Success) << result.text;
}

// An elevated run writes a shortcut where its shell folder really is when that folder is
// a link to a place of the user's own (Wine's Desktop is a link to the Unix home; on
// Windows a Desktop moved with a junction), and names any other place as what it is.
TEST(Installation, ElevatedShortcutGoesWhereItsFolderReallyIs) {
  struct Case {
    const char* name;
    std::optional<setup::FolderPlace> desktop;  // none: the folder cannot be located
    std::string written;                        // where the Desktop shortcut went; "" none
    std::string problem;
  };
  // The Desktop as the shell names it; each case sets where it really leads.
  const std::string named = S::kDesktop;
  // A folder that is no link keeps its named place; a link to a user-owned folder or into the
  // profile is followed; a link elsewhere, or one whose user's profile is unknown, is refused with
  // a text naming the target; a folder that cannot be located is reported.
  const Case cases[] = {
      {"no link", setup::FolderPlace{named, FolderOwner::Other, "/home/u"}, S::kDesktopLink, ""},
      {"a link to a folder the user owns",
       setup::FolderPlace{"/srv/home/u", FolderOwner::User, "/home/u"}, "/srv/home/u/Corvane.lnk",
       ""},
      {"a link into the profile",
       setup::FolderPlace{"/home/u/Moved", FolderOwner::Other, "/home/u"},
       "/home/u/Moved/Corvane.lnk", ""},
      {"a link to another's folder",
       setup::FolderPlace{"/srv/shared", FolderOwner::Other, "/home/u"}, "",
       named + " leads through a link to /srv/shared: refused while elevated: \\srv\\shared is "
               "neither inside the profile of the user running Corvane (\\home\\u) nor owned by "
               "that user"},
      {"profile unknown", setup::FolderPlace{"/srv/shared", FolderOwner::Other, std::nullopt}, "",
       named + " leads through a link to /srv/shared: refused while elevated: \\srv\\shared is "
               "not owned by the user running Corvane, whose profile folder is unknown"},
      {"cannot be located", std::nullopt, "",
       "where " + named + " leads could not be told: Access is denied"},
  };
  for (const Case& c : cases) {
    RecordingSetupSystem system;
    // Only an elevated run locates shell folders, as the next test shows.
    system.runs_elevated = true;
    if (c.desktop) {
      system.places[named] = *c.desktop;
    } else {
      system.fail_locate[named] = "Access is denied";
    }
    const SetupOutcome result = install(system);
    // Every case locates the Desktop, whether or not its shortcut is then written.
    EXPECT_TRUE(system.has_step(step("locate ", named))) << c.name;
    const std::string desktop_step =
        step("shortcut ", c.written) + " -> " + S::kProgram + " in " + S::kInstallDir;
    if (c.problem.empty()) {
      EXPECT_EQ(result.exit, SetupExit::Success) << c.name << ": " << result.text;
      EXPECT_TRUE(system.has_step(desktop_step)) << c.name;
    } else {
      EXPECT_EQ(result.text, step("Installed Corvane v0.1.0 to ", S::kInstallDir) +
                                 ", but: the Desktop shortcut " + S::kDesktopLink +
                                 " was not created: " + c.problem + ".")
          << c.name;
      EXPECT_EQ(result.exit, SetupExit::Incomplete) << c.name;
      EXPECT_FALSE(result.retry_may_help) << c.name;
      // In refused cases no step writes a Desktop shortcut at all, checked by substring so that
      // any target folder is covered.
      for (const std::string& s : system.steps)
        EXPECT_EQ(s.find("Desktop/Corvane.lnk ->"), std::string::npos) << c.name << ": " << s;
    }
    // The Start Menu's folder is no link: its shortcut goes where it is named.
    EXPECT_TRUE(system.has_step(step("shortcut ", S::kStartMenuLink) + " -> " + S::kProgram +
                                " in " + S::kInstallDir))
        << c.name;
  }
}

// A run that writes through links as any program of the user does leaves the shell's
// folders as they are named.
TEST(Installation, ShortcutFoldersAreLocatedOnlyWhenLinksAreRefused) {
  RecordingSetupSystem system;
  // Even a Desktop that leads to another's folder is used as named here, because the run is not
  // elevated.
  system.places[S::kDesktop] = setup::FolderPlace{"/srv/shared", FolderOwner::Other, "/home/u"};
  ASSERT_TRUE(install(system).succeeded());
  for (const std::string& s : system.steps)
    EXPECT_EQ(s.rfind("locate ", 0), std::string::npos) << s;
  // The shortcut is written at the named Desktop path and no locate step appears.
  EXPECT_TRUE(system.fs.is_regular_file(S::kDesktopLink));
}

TEST(Installation, UnknownInstallFolderStopsBeforeAnything) {
  RecordingSetupSystem system;
  // Without the LocalAppData folder, run_default_install cannot derive the install folder.
  system.env.local.reset();
  const SetupOutcome result = run_default_install(system, InstallOptions{});
  EXPECT_EQ(result.exit, SetupExit::Stopped);
  EXPECT_EQ(result.exit_code(), 2);
  EXPECT_NE(result.text.find("FOLDERID_LocalAppData"), std::string::npos) << result.text;
  EXPECT_FALSE(result.retry_may_help);
  // Nothing is journalled, not even stopping instances, and a retry is not expected to help.
  EXPECT_TRUE(system.steps.empty());
}

TEST(Installation, OptionsOffLeaveTheirStepsOut) {
  RecordingSetupSystem system;
  InstallOptions options;
  options.start_menu = false;
  options.desktop = false;
  options.launch_after_install = false;
  // With all three options off, no shortcut or launch step appears, and the install still
  // succeeds.
  ASSERT_TRUE(install(system, options).succeeded());
  for (const std::string& s : system.steps) {
    EXPECT_EQ(s.rfind("shortcut ", 0), std::string::npos) << s;
    EXPECT_EQ(s.rfind("launch ", 0), std::string::npos) << s;
  }
}

TEST(Installation, MissingUserFoldersLeaveTheirShortcutsOut) {
  RecordingSetupSystem system;
  // The Start Menu folder is unknown and APPDATA is gone; the Desktop is relative and USERPROFILE
  // is empty, so neither shortcut has a usable folder and the outcome is Incomplete, not Stopped.
  system.env.programs.reset();
  system.env.desktop = "relative\\Desktop";
  system.env.variables.erase("APPDATA");
  system.env.variables["USERPROFILE"] = "";
  EXPECT_EQ(install(system).exit, SetupExit::Incomplete);
  for (const std::string& s : system.steps)
    EXPECT_EQ(s.rfind("shortcut ", 0), std::string::npos) << s;
}

// uninstall.exe started to install again does not copy itself over itself.
TEST(Installation, RunningUninstallerIsNotCopiedOverItself) {
  RecordingSetupSystem system;
  // This path differs from the uninstaller only by a doubled slash, a "." part and letter case,
  // yet it is taken as the uninstaller itself, so no copy step runs.
  system.env.exe_path = "/home/u/AppData/Local//Corvane/./UNINSTALL.EXE";
  ASSERT_TRUE(install(system).succeeded());
  for (const std::string& s : system.steps) EXPECT_EQ(s.rfind("copy ", 0), std::string::npos) << s;

  RecordingSetupSystem unknown_self;
  // With its own path unknown, the installer attempts no copy and the outcome is Incomplete.
  unknown_self.env.exe_path.reset();
  EXPECT_EQ(install(unknown_self).exit, SetupExit::Incomplete);
  for (const std::string& s : unknown_self.steps)
    EXPECT_EQ(s.rfind("copy ", 0), std::string::npos) << s;
}

// Unticked autostart must stick: the Run value goes, and a first config.json says that
// autostart is off and the first run is done, so the program does not register it again.
TEST(Installation, AutostartOffRemovesTheValueAndWritesAFirstConfig) {
  RecordingSetupSystem system;
  system.reg.create_key(RegistryHive::CurrentUser, kRun);
  // An older Run value is in place before the install, so the test can see it removed.
  system.reg.MemoryRegistry::set_value(RegistryHive::CurrentUser, kRun, "Corvane",
                                       registry_string("\"old\" --minimized"));
  InstallOptions options;
  options.autostart_minimized = false;
  ASSERT_TRUE(install(system, options).succeeded());
  // The value is removed with its own "reg delete" step rather than just left unwritten.
  EXPECT_EQ(system.reg.text(kRun, "Corvane"), std::nullopt);
  EXPECT_TRUE(system.has_step(step("reg delete ", kRun) + " Corvane"));
  ASSERT_TRUE(system.fs.is_regular_file(S::kConfigFile));
  // The first config turns autostart off, marks the first run done and leaves tuning at its
  // defaults.
  const auto config = config_from_json(system.fs.files[S::kConfigFile]);
  ASSERT_TRUE(config.ok()) << config.error();
  EXPECT_FALSE(config->system.autostart_with_windows);
  EXPECT_TRUE(config->system.first_run_completed);
  EXPECT_EQ(config->tuning, AppConfig{}.tuning);
  // Writing the config does not cut the installation short: the last uninstall value is still set.
  EXPECT_EQ(system.reg.dword(kUninstall, "NoRepair"), 1u);
}

TEST(Installation, AutostartOffKeepsAnExistingConfig) {
  RecordingSetupSystem system;
  // Content that is not even valid JSON is kept byte for byte, so an existing file is never
  // rewritten.
  system.fs.files[S::kConfigFile] = "{ the user's own }";
  InstallOptions options;
  options.autostart_minimized = false;
  ASSERT_TRUE(install(system, options).succeeded());
  EXPECT_EQ(system.fs.files[S::kConfigFile], "{ the user's own }");
}

TEST(Installation, AutostartOnWritesNoConfig) {
  RecordingSetupSystem system;
  ASSERT_TRUE(install(system).succeeded());
  // With autostart on, no config file is created.
  EXPECT_FALSE(system.fs.is_regular_file(S::kConfigFile));
}

TEST(Installation, EstimatedSizeIsWholeKibibytes) {
  // Bytes are divided by 1024 and rounded down: 1023 gives 0, 1024 gives 1, and 6279680 / 1024 =
  // 6132.5 gives 6132.
  EXPECT_EQ(estimated_size_kib(0), 0u);
  EXPECT_EQ(estimated_size_kib(1023), 0u);
  EXPECT_EQ(estimated_size_kib(1024), 1u);
  EXPECT_EQ(estimated_size_kib(6279680), 6132u);
}

}  // namespace
}  // namespace corvane::setup

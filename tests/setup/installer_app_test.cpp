// The installer window without a window: its pages, the install and uninstall buttons,
// an error with RETRY keeping the choices, success with CLOSE.

#include <gtest/gtest.h>

#include "setup/installer_app.h"
#include "setup/setup_constants.h"
#include "support/installer_window.h"
#include "ui/virtual_keys.h"
#include "ui/access/access_snapshot.h"

namespace corvane::setup {
namespace {

using test::RecordingSetupSystem;
using S = RecordingSetupSystem;
using InstallerWindow = test::InstallerWindowTest;

TEST_F(InstallerWindow, InstallPageShowsFolderOptionsAndHeader) {
  system.payload_bytes.assign(6279680, 'x');
  open(false);
  // The folder comes from the recording system's environment; the tests below that reset env.local
  // get a failed install_dir() instead.
  EXPECT_EQ(app().install_dir().value(), S::kInstallDir);
  for (const char* label :
       {"Add Start Menu shortcut", "Add Desktop shortcut",
        "Start minimized in system tray when Windows boots",
        "Launch Corvane immediately after install", "INSTALL CORVANE", "Cancel"}) {
    EXPECT_TRUE(shows(label)) << label;
  }
  // The data-deletion choice belongs only to the uninstall page, so it must not be drawn on the
  // install page.
  EXPECT_FALSE(shows("Also delete saved logs and watchdog snapshots in install folder"));
  EXPECT_NE(recorder.find_text("CORVANE INSTALLER"), nullptr);
  // The size text is derived from the 6279680-byte payload set above: 6279680 / 1048576 ≈ 5.989,
  // shown with two decimals as 5.99 MB.
  EXPECT_NE(recorder.find_text("v0.1.0 · Windows x64 · 5.99 MB standalone payload"), nullptr);
  // Opening the window alone changes nothing: the options equal a default-constructed
  // InstallOptions, and no step is recorded until a button is pressed.
  EXPECT_EQ(app().options(), InstallOptions{});
  EXPECT_TRUE(system.steps.empty());

  // The buttons share a row: the action at the left, Cancel at the right margin.
  const Rect action = app().control("INSTALL CORVANE")->rect;
  const Rect cancel = app().control("Cancel")->rect;
  // Both buttons keep an 18-unit margin: the action starts 18 from the left edge and Cancel ends
  // 18 before kInstallerWidth. Equal min.y puts them on one row, and max.y within kInstallerHeight
  // keeps Cancel inside the window.
  EXPECT_EQ(action.min.x, 18.0f);
  EXPECT_GE(action.width(), 170.0f);
  EXPECT_EQ(action.height(), 34.0f);
  EXPECT_EQ(cancel.max.x, kInstallerWidth - 18.0f);
  EXPECT_EQ(cancel.min.y, action.min.y);
  EXPECT_LE(cancel.max.y, kInstallerHeight);
}

TEST_F(InstallerWindow, InstallSucceedsThenCloses) {
  open(false);
  click("INSTALL CORVANE");
  ASSERT_TRUE(app().status().has_value());
  ASSERT_TRUE(app().status()->succeeded());
  EXPECT_EQ(app().status()->text,
            "Installed Corvane v0.1.0 cleanly to /home/u/AppData/Local/Corvane");
  // The program file written must be byte for byte the embedded payload.
  EXPECT_EQ(system.fs.files[S::kProgram], system.payload_bytes);
  EXPECT_TRUE(shows("CLOSE"));
  EXPECT_FALSE(shows("INSTALL CORVANE"));
  EXPECT_FALSE(shows("Cancel"));
  EXPECT_TRUE(shows("Add Desktop shortcut"));  // the options stay visible above
  EXPECT_FALSE(closed);
  click("CLOSE");
  // Only CLOSE ends the window after a success. No self-cleanup is requested on install; only the
  // uninstall page sets cleanup, as the uninstall tests below check.
  EXPECT_TRUE(closed);
  EXPECT_FALSE(cleanup.has_value());
}

TEST_F(InstallerWindow, ErrorOffersRetryWithTheChoicesKept) {
  // Failing the registry write of DisplayName with code 5 makes the install an error whose text
  // names the call, the value and the code.
  system.reg.fail_set["DisplayName"] = 5;
  open(false);
  // Both options start true, so these clicks leave the default options with desktop and
  // launch_after_install turned off.
  click("Add Desktop shortcut");
  click("Launch Corvane immediately after install");
  InstallOptions chosen;
  chosen.desktop = false;
  chosen.launch_after_install = false;
  ASSERT_EQ(app().options(), chosen);

  click("INSTALL CORVANE");
  ASSERT_TRUE(app().status().has_value());
  ASSERT_FALSE(app().status()->succeeded());
  EXPECT_EQ(app().status()->text, "RegSetValueExW(DisplayName) error 5");
  EXPECT_TRUE(shows("RETRY"));
  EXPECT_FALSE(shows("INSTALL CORVANE"));
  // The run stopped at the registry and desktop was unchecked anyway, so no desktop shortcut step
  // may appear.
  EXPECT_FALSE(system.has_step(std::string("shortcut ") + S::kDesktopLink + " -> " + S::kProgram +
                               " in " + S::kInstallDir));

  // RETRY runs nothing: it clears the status and returns to the options page, and the choices made
  // before the failure are still set.
  click("RETRY");
  EXPECT_FALSE(app().status().has_value());
  EXPECT_EQ(app().options(), chosen);
  EXPECT_TRUE(shows("INSTALL CORVANE"));
  EXPECT_FALSE(shows("RETRY"));

  // With the failure cleared, the second run succeeds, and the kept choice still keeps the desktop
  // link from being made.
  system.reg.fail_set.clear();
  click("INSTALL CORVANE");
  ASSERT_TRUE(app().status()->succeeded());
  EXPECT_FALSE(system.fs.is_regular_file(S::kDesktopLink));
}

// An installation that did everything but a shortcut is a warning, not an error: CLOSE,
// and RETRY only when running the steps again could end otherwise.
class IncompleteInstallWindow : public InstallerWindow {
 protected:
  // Runs a default install in a fresh window and checks that it ends as SetupExit::Incomplete. The
  // result node, found by the id derived from "corvane_installer_result", must read "Warning: "
  // followed by the status text. CLOSE must be shown, and RETRY only when retry is true.
  void install_and_expect_warning(bool retry) {
    open(false);
    click("INSTALL CORVANE");
    // An ASSERT that fails here returns only from this helper, not from the calling test, which
    // then runs its own checks.
    ASSERT_TRUE(app().status().has_value());
    EXPECT_EQ(app().status()->exit, SetupExit::Incomplete);
    const AccessNode* result =
        ui.context().access_hub().latest()->find(access_id_from_name("corvane_installer_result"));
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->value, "Warning: " + app().status()->text);
    EXPECT_TRUE(shows("CLOSE"));
    EXPECT_EQ(shows("RETRY"), retry);
    EXPECT_FALSE(shows("INSTALL CORVANE"));
  }
};

TEST_F(IncompleteInstallWindow, LinkRefusedAtTheShortcutsNameOffersNoRetry) {
  system.fail_shortcut = true;
  // The message is set but not compared. What counts is that a refused shortcut ends as a warning
  // with no RETRY.
  system.shortcut_error = "refused while elevated: the name is a link (reparse point)";
  install_and_expect_warning(false);
  click("CLOSE");
  EXPECT_TRUE(closed);
}

TEST_F(IncompleteInstallWindow, DesktopLeadingToAnothersFolderOffersNoRetry) {
  // Elevated, with the desktop placed in /srv/shared and owned by another user, the install still
  // ends as a warning, and no RETRY is offered.
  system.runs_elevated = true;
  system.places[S::kDesktop] = FolderPlace{"/srv/shared", FolderOwner::Other, "/home/u"};
  install_and_expect_warning(false);
}

// A folder where the Start Menu shortcut goes stays there whatever the installer tries:
// the warning says so in words, and offers no retry.
TEST_F(IncompleteInstallWindow, FolderInTheShortcutsPlaceOffersNoRetry) {
  // A folder at the Start Menu link's path blocks that shortcut. The status text must give this
  // reason, and no shortcut step for it may be recorded.
  system.fs.folders.insert(S::kStartMenuLink);
  install_and_expect_warning(false);
  EXPECT_NE(app().status()->text.find(std::string("the Start Menu shortcut ") + S::kStartMenuLink +
                                      " was not created: a folder of that name is in its place"),
            std::string::npos)
      << app().status()->text;
  EXPECT_FALSE(system.has_step(std::string("shortcut ") + S::kStartMenuLink + " -> " + S::kProgram +
                               " in " + S::kInstallDir));
}

TEST_F(IncompleteInstallWindow, LaunchThatFailedOffersRetry) {
  // A refused launch leaves everything installed, so it is a warning, yet RETRY is shown; pressing
  // it returns to the options page with no status.
  system.fail_launch = true;
  install_and_expect_warning(true);
  click("RETRY");
  EXPECT_FALSE(app().status().has_value());
  EXPECT_TRUE(shows("INSTALL CORVANE"));
}

// A required step that Windows' answer decides (no install folder) is not offered again.
TEST_F(InstallerWindow, ErrorThatARetryCannotChangeOffersClose) {
  // Resetting env.local leaves no local app data folder, so the install cannot start, and CLOSE is
  // the only way out.
  system.env.local.reset();
  open(false);
  click("INSTALL CORVANE");
  ASSERT_TRUE(app().status().has_value());
  EXPECT_FALSE(shows("RETRY"));
  EXPECT_TRUE(shows("CLOSE"));
  click("CLOSE");
  EXPECT_TRUE(closed);
}

TEST_F(InstallerWindow, UninstallKeepsDataByDefaultAndLeavesCleanupForTheEnd) {
  // run_install creates the installed state directly, before the window opens. The log file stands
  // in as user data inside the install folder.
  ASSERT_TRUE(run_install(system, S::kInstallDir, InstallOptions{}).succeeded());
  system.fs.files[std::string(S::kInstallDir) + "/corvane.log"] = "log";
  open(true);
  EXPECT_NE(recorder.find_text("CORVANE UNINSTALLER"), nullptr);
  EXPECT_TRUE(shows("Also delete saved logs and watchdog snapshots in install folder"));
  EXPECT_FALSE(shows("Add Desktop shortcut"));
  // delete_data starts false, matching the unchecked choice.
  EXPECT_FALSE(app().delete_data());

  click("UNINSTALL CORVANE");
  ASSERT_TRUE(app().status().has_value());
  EXPECT_EQ(app().status()->text, "Corvane uninstalled and hardware stock defaults restored.");
  EXPECT_FALSE(system.fs.is_regular_file(S::kProgram));
  // The program is removed, but the log stays because deleting data was not chosen.
  EXPECT_TRUE(system.fs.is_regular_file(std::string(S::kInstallDir) + "/corvane.log"));
  // The window is still open: uninstall.exe can only go once it has ended.
  ASSERT_TRUE(cleanup.has_value());
  // The requested cleanup names uninstall.exe and then its folder, and no step starting with
  // "cleanup" has been recorded yet.
  EXPECT_EQ(*cleanup, (SelfCleanup{S::kUninstaller, S::kInstallDir}));
  for (const std::string& s : system.steps)
    EXPECT_EQ(s.rfind("cleanup", 0), std::string::npos) << s;
  EXPECT_TRUE(shows("CLOSE"));
}

TEST_F(InstallerWindow, UninstallWithDataDeletion) {
  ASSERT_TRUE(run_install(system, S::kInstallDir, InstallOptions{}).succeeded());
  system.fs.files[std::string(S::kInstallDir) + "/corvane.log"] = "log";
  open(true);
  // Checking the choice sets delete_data, and the uninstall then removes the log as well.
  click("Also delete saved logs and watchdog snapshots in install folder");
  EXPECT_TRUE(app().delete_data());
  click("UNINSTALL CORVANE");
  EXPECT_FALSE(system.fs.is_regular_file(std::string(S::kInstallDir) + "/corvane.log"));
}

// What could not be done is shown as such, never as the success text.
TEST_F(InstallerWindow, UninstallThatCouldNotEndACopySaysSo) {
  ASSERT_TRUE(run_install(system, S::kInstallDir, InstallOptions{}).succeeded());
  // Process 4321 is listed as still running and cannot be ended, so the stock defaults are not
  // restored. The text opens with that reason, and RETRY takes CLOSE's place.
  system.still_running = {{4321, "C:\\Corvane\\corvane.exe"}};
  open(true);
  click("UNINSTALL CORVANE");
  ASSERT_TRUE(app().status().has_value());
  ASSERT_FALSE(app().status()->succeeded());
  EXPECT_EQ(app().status()->text.rfind(
                "Corvane was uninstalled, but the hardware stock defaults were not restored: "
                "could not end corvane.exe (process 4321)",
                0),
            0u)
      << app().status()->text;
  EXPECT_TRUE(shows("RETRY"));
  EXPECT_FALSE(shows("CLOSE"));
}

TEST_F(InstallerWindow, UnknownInstallFolderIsShownAndInstallsNothing) {
  system.env.local.reset();
  open(false);
  // The failed install_dir() is shown as the result: its error becomes the status text, and no
  // step is recorded.
  ASSERT_FALSE(app().install_dir().ok());
  click("INSTALL CORVANE");
  ASSERT_TRUE(app().status().has_value());
  ASSERT_FALSE(app().status()->succeeded());
  EXPECT_EQ(app().status()->text, app().install_dir().error());
  EXPECT_TRUE(system.steps.empty());
}

// Escape leaves every result page: a success, a warning and an error (with RETRY alone).
TEST_F(InstallerWindow, EscapeClosesTheResultPage) {
  enum class Ending { Success, Warning, Error };
  for (const Ending page : {Ending::Success, Ending::Warning, Ending::Error}) {
    // Each round resets closed and the failure flags before reopening, so nothing carries over.
    // SCOPED_TRACE labels failures with the ending's index: 0 success, 1 warning, 2 error.
    SCOPED_TRACE(static_cast<int>(page));
    system.fail_launch = page == Ending::Warning;
    system.reg.fail_set.clear();
    if (page == Ending::Error) system.reg.fail_set["DisplayName"] = 5;
    closed = false;
    open(false);
    click("INSTALL CORVANE");
    ASSERT_TRUE(app().status().has_value());
    EXPECT_FALSE(closed);
    tap(vk::escape);
    EXPECT_TRUE(closed);
  }
}

TEST_F(InstallerWindow, CancelClosesWithoutWork) {
  open(false);
  // Cancel closes the window before any step runs.
  click("Cancel");
  EXPECT_TRUE(closed);
  EXPECT_TRUE(system.steps.empty());
}

}  // namespace
}  // namespace corvane::setup

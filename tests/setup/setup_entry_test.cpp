// The installer from its command line to its exit code, over a recording system and a
// shell whose window runs headless.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "setup/installer_app.h"
#include "setup/setup_entry.h"
#include "support/imgui_harness.h"
#include "support/recording_setup_system.h"

namespace corvane::setup {
namespace {

using test::RecordingSetupSystem;
using S = RecordingSetupSystem;

// Records everything run_setup writes and the window options it asks for. Instead of opening a
// window, it runs the app in a headless ImGui harness sized to the requested inner size and lets
// user act. It then notes the close in steps, so the close can be ordered against the system's own
// steps.
class FakeShell final : public SetupShell {
 public:
  std::string out;
  std::string err;
  std::optional<WindowOptions> window;
  std::optional<std::string> window_error;
  // What the user does in the window, frame by frame, before it closes.
  std::function<void(test::ImGuiHarness&, InstallerApp&)> user;
  // When set to the system's step list, "window closed" is appended to that list when run_window
  // returns.
  std::vector<std::string>* steps = nullptr;

  void write_out(std::string_view text) override { out += text; }
  void write_err(std::string_view text) override { err += text; }
  Status run_window(const WindowOptions& options, CreateWindowApp create_app) override {
    // The options are recorded before window_error is checked, so a window that fails to open
    // still shows its title and size.
    window = options;
    if (window_error) return make_error(*window_error);
    test::ImGuiHarness ui{options.inner_size.width, options.inner_size.height};
    std::unique_ptr<WindowApp> app = create_app(ui.context());
    // The app is built from the harness context and drawn before user acts, so its controls have
    // rects to click.
    ui.settle([&](WindowContext& w) { app->frame(w); });
    if (user) user(ui, static_cast<InstallerApp&>(*app));
    if (steps) steps->push_back("window closed");
    return ok_status();
  }
};

// Clicks the centre of the labelled control as last drawn, then draws frames so that the click
// takes effect and the next page is laid out. A missing label fails the test and returns only from
// press.
void press(test::ImGuiHarness& ui, InstallerApp& app, std::string_view label) {
  const DrawnControl* control = app.control(label);
  ASSERT_NE(control, nullptr) << label;
  ui.click(control->rect.center().x, control->rect.center().y);
  const test::DrawFn frame = [&](WindowContext& w) { app.frame(w); };
  ui.settle(frame);
  ui.frame(frame);
}

TEST(SetupEntry, VersionLineWinsAndInstallsNothing) {
  RecordingSetupSystem system;
  system.payload_bytes.assign(6279680, 'x');
  FakeShell shell;
  // The version wins over --silent: exit 0, the version line on standard output, no step and no
  // window.
  EXPECT_EQ(run_setup({"--silent", "--check"}, system, shell), 0);
  EXPECT_EQ(shell.out, "Corvane Setup v0.1.0 (embedded corvane.exe: 6279680 bytes)\n");
  EXPECT_TRUE(system.steps.empty());
  EXPECT_FALSE(shell.window.has_value());
}

TEST(SetupEntry, SilentInstallWithEveryOption) {
  RecordingSetupSystem system;
  FakeShell shell;
  // "/S" alone installs silently with the default options, which include the desktop shortcut and
  // the launch. A full success writes nothing to standard output.
  EXPECT_EQ(run_setup({"/S"}, system, shell), 0);
  EXPECT_TRUE(system.has_step(std::string("shortcut ") + S::kDesktopLink + " -> " + S::kProgram +
                              " in " + S::kInstallDir));
  EXPECT_TRUE(system.has_step(std::string("launch ") + S::kProgram + " in " + S::kInstallDir));
  EXPECT_TRUE(shell.out.empty());
  EXPECT_FALSE(shell.window.has_value());
}

// A silent run's exit code says how it went, so that a script can tell; its text goes to
// standard error when it is not a full success.
TEST(SetupEntry, SilentExitCodesByFailingStep) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    bool installed_before;
    std::function<void(RecordingSetupSystem&)> fail;
    int exit_code;
    std::string err_start;
  };
  const std::vector<std::string> install = {"--silent"};
  const std::vector<std::string> uninstall = {"--uninstall", "/S"};
  const auto nothing = [](RecordingSetupSystem&) {};
  // In this table, 0 is a full success and 2 an install that failed. 3 is a run that ended with
  // something left undone, and 4 an uninstall whose restore failed or that found nothing
  // installed.
  const Case cases[] = {
      {"install", install, false, nothing, 0, ""},
      {"install, registry refused", install, false,
       [](RecordingSetupSystem& s) { s.reg.fail_set["Corvane"] = 5; }, 2,
       "RegSetValueExW(Corvane) error 5\n"},
      {"install, no local app data folder", install, false,
       [](RecordingSetupSystem& s) { s.env.local.reset(); }, 2, "Windows did not name"},
      {"install, shortcut refused", install, false,
       [](RecordingSetupSystem& s) { s.fail_shortcut = true; }, 3, "Installed Corvane v0.1.0 to "},
      {"install, launch refused", install, false,
       [](RecordingSetupSystem& s) { s.fail_launch = true; }, 3, "Installed Corvane v0.1.0 to "},
      {"uninstall", uninstall, true, nothing, 0, ""},
      {"uninstall, copy kept running", uninstall, true,
       [](RecordingSetupSystem& s) {
         s.still_running = {{7, "C:\\Corvane\\corvane.exe"}};
       },
       4,
       "Corvane was uninstalled, but the hardware stock defaults were not restored: could not "
       "end corvane.exe (process 7)"},
      {"uninstall, restore timed out", uninstall, true,
       [](RecordingSetupSystem& s) { s.safe_stock.outcome = ProcessResult::Outcome::TimedOut; }, 4,
       "Corvane was uninstalled, but the hardware stock defaults were not restored: the stock "
       "restore"},
      {"uninstall, nothing installed", uninstall, false, nothing, 4, "Corvane was not installed: "},
      {"uninstall, shortcut stays", uninstall, true,
       [](RecordingSetupSystem& s) { s.fs.fail[S::kDesktopLink] = "Access is denied."; }, 3,
       "Hardware stock defaults restored, but Corvane was not removed completely: "},
  };
  for (const Case& c : cases) {
    RecordingSetupSystem system;
    // Each case starts from a fresh system; uninstall cases install first, so there is something
    // to remove.
    if (c.installed_before) {
      ASSERT_TRUE(run_install(system, S::kInstallDir, InstallOptions{}).succeeded()) << c.name;
    }
    // The failure is set after the preparatory install, so it affects only run_setup.
    c.fail(system);
    FakeShell shell;
    EXPECT_EQ(run_setup(c.args, system, shell), c.exit_code) << c.name;
    EXPECT_TRUE(shell.out.empty()) << c.name;
    if (c.err_start.empty()) {
      EXPECT_TRUE(shell.err.empty()) << c.name << ": " << shell.err;
    } else {
      EXPECT_EQ(shell.err.rfind(c.err_start, 0), 0u) << c.name << ": " << shell.err;
      // Every message written to standard error ends with a newline.
      EXPECT_EQ(shell.err.back(), '\n') << c.name;
    }
    EXPECT_FALSE(shell.window.has_value()) << c.name;
  }
}

// Silent uninstall deletes the data too, and starts the deletion of uninstall.exe at
// once, as its last act.
TEST(SetupEntry, SilentUninstallCleansUpLast) {
  RecordingSetupSystem system;
  ASSERT_TRUE(run_install(system, S::kInstallDir, InstallOptions{}).succeeded());
  system.fs.files[std::string(S::kInstallDir) + "/corvane.log"] = "log";
  // Clearing the steps left by the install makes the last step surely the uninstall's.
  system.steps.clear();
  FakeShell shell;
  EXPECT_EQ(run_setup({"--uninstall", "/S"}, system, shell), 0);
  EXPECT_FALSE(system.fs.is_regular_file(std::string(S::kInstallDir) + "/corvane.log"));
  ASSERT_FALSE(system.steps.empty());
  EXPECT_EQ(system.steps.back(),
            std::string("cleanup ") + S::kUninstaller + " then " + S::kInstallDir);
}

// Run as administrator, a silent uninstallation starts no deletion that would outlive it
// (it would go by path), and exits with 3: uninstall.exe and its folder are still there.
TEST(SetupEntry, ElevatedSilentUninstallStartsNoCleanup) {
  RecordingSetupSystem system;
  ASSERT_TRUE(run_install(system, S::kInstallDir, InstallOptions{}).succeeded());
  // Elevation is set after the install, so only the uninstall runs elevated.
  system.runs_elevated = true;
  system.steps.clear();
  FakeShell shell;
  EXPECT_EQ(run_setup({"--uninstall", "/S"}, system, shell), 3);
  for (const std::string& step : system.steps) {
    EXPECT_EQ(step.rfind("cleanup", 0), std::string::npos) << step;
  }
  // The message names both what stays: the uninstaller and its folder.
  EXPECT_NE(shell.err.find(std::string(S::kUninstaller) + " and the folder " + S::kInstallDir +
                           " were left"),
            std::string::npos)
      << shell.err;
}

TEST(SetupEntry, WindowTitlesAndSize) {
  struct Case {
    std::vector<std::string> args;
    const char* title;
  };
  // Only an exact "--uninstall" gives the uninstall title; "-s", "/s" and "--Uninstall" are
  // ignored, so the install window opens.
  const Case cases[] = {
      {{}, "Corvane — Windows Installer"},
      {{"-s"}, "Corvane — Windows Installer"},
      {{"/s", "--Uninstall"}, "Corvane — Windows Installer"},
      {{"--uninstall"}, "Corvane — Uninstall"},
  };
  for (const Case& c : cases) {
    RecordingSetupSystem system;
    FakeShell shell;
    EXPECT_EQ(run_setup(c.args, system, shell), 0);
    ASSERT_TRUE(shell.window.has_value());
    EXPECT_EQ(shell.window->title, c.title);
    EXPECT_EQ(shell.window->app_name, c.title);
    EXPECT_EQ(shell.window->inner_size.width, 540.0f);
    EXPECT_EQ(shell.window->inner_size.height, 440.0f);
    EXPECT_FALSE(shell.window->resizable);
    // Opening and closing the window without pressing anything records no step.
    EXPECT_TRUE(system.steps.empty());
  }
}

// From the window, uninstall.exe is deleted only after the window has closed.
TEST(SetupEntry, WindowUninstallCleansUpAfterTheWindowCloses) {
  RecordingSetupSystem system;
  ASSERT_TRUE(run_install(system, S::kInstallDir, InstallOptions{}).succeeded());
  system.steps.clear();
  FakeShell shell;
  // Sharing the list puts the shell's "window closed" among the system's steps, so their order can
  // be checked.
  shell.steps = &system.steps;
  shell.user = [](test::ImGuiHarness& ui, InstallerApp& app) {
    press(ui, app, "UNINSTALL CORVANE");
    press(ui, app, "CLOSE");
  };
  EXPECT_EQ(run_setup({"--uninstall"}, system, shell), 0);
  ASSERT_GE(system.steps.size(), 2u);
  // The close is second to last and the cleanup comes last: uninstall.exe is deleted only once the
  // window is gone.
  EXPECT_EQ(system.steps[system.steps.size() - 2], "window closed");
  EXPECT_EQ(system.steps.back(),
            std::string("cleanup ") + S::kUninstaller + " then " + S::kInstallDir);
}

TEST(SetupEntry, WindowThatCannotOpenIsAnError) {
  RecordingSetupSystem system;
  FakeShell shell;
  shell.window_error = "no OpenGL context";
  // A window that cannot open exits with 1, and its reason goes to standard error after "Error: ",
  // ending with a newline.
  EXPECT_EQ(run_setup({}, system, shell), 1);
  EXPECT_EQ(shell.err, "Error: no OpenGL context\n");
}

}  // namespace
}  // namespace corvane::setup

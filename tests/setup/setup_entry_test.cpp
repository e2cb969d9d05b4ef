// The installer from its command line to its exit code, over a recording system and a
// shell whose window runs headless.

#include <gtest/gtest.h>

#include <functional>

#include "setup/installer_app.h"
#include "setup/setup_entry.h"
#include "support/imgui_harness.h"
#include "support/recording_setup_system.h"

namespace corvane::setup {
namespace {

using test::RecordingSetupSystem;
using S = RecordingSetupSystem;

class FakeShell final : public SetupShell {
 public:
  std::string out;
  std::string err;
  std::optional<WindowOptions> window;
  std::optional<std::string> window_error;
  // What the user does in the window, frame by frame, before it closes.
  std::function<void(test::ImGuiHarness&, InstallerApp&)> user;
  std::vector<std::string>* steps = nullptr;

  void write_out(std::string_view text) override { out += text; }
  void write_err(std::string_view text) override { err += text; }
  Status run_window(const WindowOptions& options, CreateWindowApp create_app) override {
    window = options;
    if (window_error) return make_error(*window_error);
    test::ImGuiHarness ui{options.inner_size.width, options.inner_size.height};
    std::unique_ptr<WindowApp> app = create_app(ui.context());
    ui.settle([&](WindowContext& w) { app->frame(w); });
    if (user) user(ui, static_cast<InstallerApp&>(*app));
    if (steps) steps->push_back("window closed");
    return ok_status();
  }
};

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
  EXPECT_EQ(run_setup({"--silent", "--check"}, system, shell), 0);
  EXPECT_EQ(shell.out, "Corvane Setup v0.1.0 (embedded corvane.exe: 6279680 bytes)\n");
  EXPECT_TRUE(system.steps.empty());
  EXPECT_FALSE(shell.window.has_value());
}

TEST(SetupEntry, SilentInstallWithEveryOption) {
  RecordingSetupSystem system;
  FakeShell shell;
  EXPECT_EQ(run_setup({"/S"}, system, shell), 0);
  EXPECT_TRUE(system.has_step(std::string("shortcut ") + S::kDesktopLink + " -> " + S::kProgram +
                              " in " + S::kInstallDir));
  EXPECT_TRUE(system.has_step(std::string("launch ") + S::kProgram + " in " + S::kInstallDir));
  EXPECT_TRUE(shell.out.empty());
  EXPECT_FALSE(shell.window.has_value());
}

TEST(SetupEntry, SilentFailureStillExitsZeroAndSaysNothing) {
  RecordingSetupSystem system;
  system.reg.fail_set["Corvane"] = 5;
  FakeShell shell;
  EXPECT_EQ(run_setup({"--silent"}, system, shell), 0);
  EXPECT_TRUE(shell.out.empty());
  EXPECT_TRUE(shell.err.empty());
}

// Silent uninstall deletes the data too, and starts the deletion of uninstall.exe at
// once, as its last act.
TEST(SetupEntry, SilentUninstallCleansUpLast) {
  RecordingSetupSystem system;
  ASSERT_TRUE(run_install(system, S::kInstallDir, InstallOptions{}).ok());
  system.fs.files[std::string(S::kInstallDir) + "/corvane.log"] = "log";
  system.steps.clear();
  FakeShell shell;
  EXPECT_EQ(run_setup({"--uninstall", "/S"}, system, shell), 0);
  EXPECT_FALSE(system.fs.is_regular_file(std::string(S::kInstallDir) + "/corvane.log"));
  ASSERT_FALSE(system.steps.empty());
  EXPECT_EQ(system.steps.back(),
            std::string("cleanup ") + S::kUninstaller + " then " + S::kInstallDir);
}

TEST(SetupEntry, WindowTitlesAndSize) {
  struct Case {
    std::vector<std::string> args;
    const char* title;
  };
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
    EXPECT_TRUE(system.steps.empty());
  }
}

// From the window, uninstall.exe is deleted only after the window has closed.
TEST(SetupEntry, WindowUninstallCleansUpAfterTheWindowCloses) {
  RecordingSetupSystem system;
  ASSERT_TRUE(run_install(system, S::kInstallDir, InstallOptions{}).ok());
  system.steps.clear();
  FakeShell shell;
  shell.steps = &system.steps;
  shell.user = [](test::ImGuiHarness& ui, InstallerApp& app) {
    press(ui, app, "UNINSTALL CORVANE");
    press(ui, app, "CLOSE");
  };
  EXPECT_EQ(run_setup({"--uninstall"}, system, shell), 0);
  ASSERT_GE(system.steps.size(), 2u);
  EXPECT_EQ(system.steps[system.steps.size() - 2], "window closed");
  EXPECT_EQ(system.steps.back(),
            std::string("cleanup ") + S::kUninstaller + " then " + S::kInstallDir);
}

TEST(SetupEntry, WindowThatCannotOpenIsAnError) {
  RecordingSetupSystem system;
  FakeShell shell;
  shell.window_error = "no OpenGL context";
  EXPECT_EQ(run_setup({}, system, shell), 1);
  EXPECT_EQ(shell.err, "Error: no OpenGL context\n");
}

}  // namespace
}  // namespace corvane::setup

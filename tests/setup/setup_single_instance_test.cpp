// A second installer beside an open one says so and exits.

#include "setup/setup_single_instance.h"

#include <gtest/gtest.h>

#include "support/recording_setup_system.h"

namespace corvane::setup {
namespace {

// Collects stdout and stderr text and counts run_window calls instead of opening a window, so a
// test can check that a refused installer wrote its notice and showed nothing.
class RecordingShell final : public SetupShell {
 public:
  std::string out, err;
  int windows = 0;
  void write_out(std::string_view text) override { out += text; }
  void write_err(std::string_view text) override { err += text; }
  Status run_window(const WindowOptions&, CreateWindowApp) override {
    ++windows;
    return ok_status();
  }
};

class FakeInstance final : public SetupInstance {
 public:
  bool free = true;
  int acquired = 0;
  std::vector<std::string> messages;
  // Counts each attempt and reports `free`, so a test can set the lock as held by another
  // installer and check how often it was tried.
  bool acquire() override {
    ++acquired;
    return free;
  }
  void show_message(std::string_view text) override { messages.emplace_back(text); }
};

TEST(SetupSingleInstance, ASecondInstallerSaysSoAndExitsWithoutTouchingAnything) {
  struct Case {
    std::vector<std::string> args;
    bool message_box;
  };
  // With no arguments or only --uninstall a message box is expected as well; when --silent or /S
  // leads, only the stderr line is.
  const Case cases[] = {
      {{}, true}, {{"--uninstall"}, true}, {{"--silent"}, false}, {{"/S", "--uninstall"}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.empty() ? std::string("(window)") : c.args[0]);
    test::RecordingSetupSystem system;
    RecordingShell shell;
    FakeInstance instance;
    instance.free = false;
    EXPECT_EQ(run_setup_alone(c.args, system, shell, instance), 1);
    EXPECT_EQ(shell.err,
              "Corvane Setup: an installation is already running. Finish or close it first.\n");
    EXPECT_EQ(shell.windows, 0);
    EXPECT_TRUE(system.steps.empty());  // nothing stopped, written or removed
    EXPECT_EQ(instance.messages.size(), c.message_box ? 1u : 0u);
  }
}

TEST(SetupSingleInstance, TheFirstInstallerRunsAndTheVersionLineNeedsNoLock) {
  test::RecordingSetupSystem system;
  RecordingShell shell;
  FakeInstance instance;
  EXPECT_EQ(run_setup_alone({}, system, shell, instance), 0);
  EXPECT_EQ(shell.windows, 1);
  EXPECT_EQ(instance.acquired, 1);

  FakeInstance busy;
  busy.free = false;
  RecordingShell version_shell;
  // The lock is held here, yet --version still returns 0 and acquire is never called, so the
  // version line is printed before any locking.
  EXPECT_EQ(run_setup_alone({"--version"}, system, version_shell, busy), 0);
  EXPECT_EQ(busy.acquired, 0);
  // rfind with position 0 checks that the output starts with the version line.
  EXPECT_EQ(version_shell.out.rfind("Corvane Setup v0.1.0", 0), 0u);
}

}  // namespace
}  // namespace corvane::setup

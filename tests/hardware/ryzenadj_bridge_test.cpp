#include "hardware/ryzenadj_bridge.h"

#include <gtest/gtest.h>

#include "platform/paths.h"
#include "platform/posix/std_file_system.h"
#include "support/hardware/fake_process_runner.h"
#include "support/hardware/fake_security_query.h"
#include "support/hardware/ryzenadj_file.h"
#include "support/hardware/ryzenadj_path_cases.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

using Outcome = ProcessResult::Outcome;
using test::FakeProcessRunner;

class RyzenAdjTest : public ::testing::Test {
 protected:
  RyzenAdjBridge bridge_at(const std::string& path, bool enabled = true) {
    RyzenAdjBridge bridge;
    bridge.path = path;
    bridge.enabled = enabled;
    return bridge;
  }

  test::TempDir dir;
  StdFileSystem files;
  FakeProcessRunner runner;
  std::string tool = test::write_ryzenadj_file(files, dir.path());
};

TEST_F(RyzenAdjTest, OnlyAnAbsolutePathToAPlainFileNamedRyzenadjExeIsUsable) {
  const std::string other = join_path(dir.path(), "calc.exe");
  (void)files.write_file(other, "MZ", false);
  const std::string folder = join_path(dir.path(), "sub");
  (void)files.create_directories(join_path(folder, "ryzenadj.exe"));
  const std::string upper = join_path(folder, "RyzenAdj.EXE");
  (void)files.write_file(upper, "MZ", false);

  EXPECT_EQ(usable_ryzenadj_path(bridge_at("  " + tool + "\t"), files), tool);  // trimmed
  EXPECT_EQ(usable_ryzenadj_path(bridge_at(upper), files), upper);
  EXPECT_EQ(usable_ryzenadj_path(bridge_at(tool, false), files), std::nullopt);  // disabled
  EXPECT_EQ(usable_ryzenadj_path(bridge_at("   "), files), std::nullopt);
  EXPECT_EQ(usable_ryzenadj_path(bridge_at(other), files), std::nullopt);  // another program
  EXPECT_EQ(usable_ryzenadj_path(bridge_at(join_path(folder, "ryzenadj.exe")), files),
            std::nullopt);
  EXPECT_EQ(usable_ryzenadj_path(bridge_at("ryzenadj.exe"), files), std::nullopt);  // relative
  EXPECT_EQ(usable_ryzenadj_path(bridge_at(join_path(dir.path(), "missing/ryzenadj.exe")), files),
            std::nullopt);

  EXPECT_TRUE(ryzenadj_configured(bridge_at(other)));
  EXPECT_FALSE(ryzenadj_configured(bridge_at(" ")));
  EXPECT_FALSE(ryzenadj_configured(bridge_at(tool, false)));
}

TEST_F(RyzenAdjTest, ArgumentsAreBuiltFromNumbersOnly) {
  EXPECT_EQ(ryzenadj_coall_argument(-55), "--set-coall=1048546");
  EXPECT_EQ(ryzenadj_coall_argument(-30), "--set-coall=1048546");
  EXPECT_EQ(ryzenadj_coall_argument(-12), "--set-coall=1048564");
  EXPECT_EQ(ryzenadj_coall_argument(-1), "--set-coall=1048575");
  EXPECT_EQ(ryzenadj_coall_argument(0), "--set-coall=0");
  EXPECT_EQ(ryzenadj_coall_argument(25), "--set-coall=0");  // never positive
  EXPECT_EQ(ryzenadj_tctl_argument(70), "--tctl-temp=70");
  EXPECT_EQ(ryzenadj_tctl_argument(100), "--tctl-temp=95");
  EXPECT_EQ(ryzenadj_tctl_argument(20), "--tctl-temp=65");
}

TEST_F(RyzenAdjTest, OutcomesBecomeTheirTexts) {
  struct Case {
    ProcessResult result;
    std::optional<std::string> error;
    bool started;
  };
  const std::vector<Case> cases{
      {FakeProcessRunner::exited(0), std::nullopt, true},
      {FakeProcessRunner::exited(1, "", "error\r\n"),
       "ryzenadj.exe exited with status exit code: 1: error", true},
      {FakeProcessRunner::exited(0xC0000005u, "", "\xFF"),
       "ryzenadj.exe exited with status exit code: 0xc0000005: \xEF\xBF\xBD", true},
      {FakeProcessRunner::failed(Outcome::TimedOut, ""),
       "ryzenadj.exe timed out after 3s and was terminated.", true},
      {FakeProcessRunner::failed(Outcome::SpawnFailed, "Access is denied. (os error 5)"),
       "Failed to spawn ryzenadj.exe: Access is denied. (os error 5)", false},
      {FakeProcessRunner::failed(Outcome::WaitFailed, "The handle is invalid. (os error 6)"),
       "Failed waiting on ryzenadj.exe: The handle is invalid. (os error 6)", true},
  };
  for (const Case& c : cases) {
    runner.respond = [&](const ProcessRequest&) { return c.result; };
    const RyzenAdjRun run = run_ryzenadj(runner, tool, {"--set-coall=0"}, ToolGate{});
    EXPECT_EQ(run.error, c.error);
    EXPECT_EQ(run.started, c.started);
  }
  const auto requests = runner.requests();
  EXPECT_EQ(requests.front().program, tool);
  EXPECT_EQ(requests.front().timeout, std::chrono::milliseconds(3000));
}

TEST_F(RyzenAdjTest, ResetSendsStockOrSaysItCouldNotRun) {
  RyzenAdjBridge bridge = bridge_at(" " + tool);
  bridge.applied = true;
  bridge.last_co = -20;
  ASSERT_TRUE(reset_ryzenadj(bridge, runner, files, ToolGate{}).ok());
  EXPECT_FALSE(bridge.applied);
  EXPECT_EQ(bridge.last_co, 0);
  EXPECT_EQ(runner.arguments_for(tool), (std::vector<std::vector<std::string>>{{"--set-coall=0"}}));

  runner.respond = [](const ProcessRequest&) { return FakeProcessRunner::exited(2); };
  bridge.applied = true;
  EXPECT_FALSE(reset_ryzenadj(bridge, runner, files, ToolGate{}).ok());
  EXPECT_TRUE(bridge.applied);  // unchanged: tried again later

  // A tool that cannot be run is never reported as reset.
  RyzenAdjBridge disabled = bridge_at(tool, false);
  disabled.applied = true;
  const RyzenAdjRun run = reset_ryzenadj(disabled, runner, files, ToolGate{});
  EXPECT_EQ(run.error, std::string(kRyzenAdjResetNotRun));
  EXPECT_FALSE(run.started);
  EXPECT_TRUE(disabled.applied);
  EXPECT_EQ(runner.requests().size(), 2u);
}

// The text alone decides these, on every system: what the system would make of them
// differs from what the checks see. (The Windows test program runs the same table with
// Windows paths.)
TEST(RyzenAdjPathText, OnlyAPlainAbsoluteLocalPathToRyzenadjExeIsAccepted) {
  for (const test::RyzenAdjPathCase& c : test::ryzenadj_path_cases()) {
    EXPECT_EQ(acceptable_ryzenadj_path_text(c.path), c.accepted) << c.why << ": " << c.path;
  }
}

// An existing file whose configured path hides another program behind a NUL is never
// usable, nor run (the file checks alone would look past the NUL).
TEST_F(RyzenAdjTest, AHiddenProgramBehindANulIsNeverRun) {
  using namespace std::string_literals;
  const std::string evil = join_path(dir.path(), "evil.exe");
  (void)files.write_file(evil, "MZ", false);
  const std::string hidden = evil + "\0/ryzenadj.exe"s;
  EXPECT_EQ(usable_ryzenadj_path(bridge_at(hidden), files), std::nullopt);
  const RyzenAdjRun run = run_ryzenadj(runner, hidden, {"--set-coall=0"}, ToolGate{});
  EXPECT_FALSE(run.started);
  const RyzenAdjRun argument = run_ryzenadj(runner, tool, {"--set-coall=0\0--x"s}, ToolGate{});
  EXPECT_FALSE(argument.started);
  EXPECT_TRUE(runner.requests().empty());
}

// Elevated, the tool starts only from a file and folders that only administrators can
// change, and stays pinned while it runs; not elevated, nothing is asked.
TEST_F(RyzenAdjTest, ElevatedTheToolRunsOnlyWhenAdministratorsAloneCanChangeIt) {
  test::FakeSecurityQuery security;
  int pins_during_run = -1;
  runner.respond = [&](const ProcessRequest&) {
    pins_during_run = *security.pins_held;
    return FakeProcessRunner::exited(0);
  };
  EXPECT_TRUE(run_ryzenadj(runner, tool, {"--set-coall=0"}, ToolGate{true, &security}).ok());
  EXPECT_EQ(security.asked, std::vector<std::string>{tool});
  EXPECT_EQ(pins_during_run, 1);
  EXPECT_EQ(*security.pins_held, 0);

  EXPECT_TRUE(run_ryzenadj(runner, tool, {"--set-coall=0"}, ToolGate{false, &security}).ok());
  EXPECT_EQ(security.asked.size(), 1u);

  // A folder above the tool that Users may change: refused, with the reason.
  security.objects = test::FakeSecurityQuery::admin_only_chain(tool);
  security.objects[2].entries->push_back({TrusteeKind::Other, access_right::kDeleteChild});
  const RyzenAdjRun refused = run_ryzenadj(runner, tool, {"--set-coall=0"}, {true, &security});
  EXPECT_FALSE(refused.started);
  ASSERT_TRUE(refused.error.has_value());
  EXPECT_EQ(refused.error->rfind("ryzenadj.exe not run: " + security.objects[2].path +
                                     " can be changed by an account other than the "
                                     "administrators (rights 0x40).",
                                 0),
            0u)
      << *refused.error;

  security.error = "Access is denied. (os error 5)";
  EXPECT_EQ(run_ryzenadj(runner, tool, {"--set-coall=0"}, {true, &security}).error,
            "ryzenadj.exe not run: its permissions could not be read (Access is denied. (os "
            "error 5)). Running as administrator, Corvane starts it only when its file and "
            "every folder above it can be changed by administrators only.");
  EXPECT_FALSE(run_ryzenadj(runner, tool, {"--set-coall=0"}, {true, nullptr}).started);
  EXPECT_EQ(runner.requests().size(), 2u);

  RyzenAdjBridge bridge = bridge_at(tool);
  EXPECT_FALSE(ryzenadj_verified(bridge, files, {true, &security}));
  EXPECT_TRUE(ryzenadj_verified(bridge, files, {false, &security}));
  security.error.reset();
  security.objects.clear();
  EXPECT_TRUE(ryzenadj_verified(bridge, files, {true, &security}));
}

// Elevated, the program started is the file the pin checked, by the final path the pin
// reported, not the configured text; and a path whose checked chain is another place
// than the text names ("C:\Program Files \" through a link to "C:\Program Files") starts
// nothing.
TEST_F(RyzenAdjTest, ElevatedTheVerifiedPathIsTheOneStarted) {
  test::FakeSecurityQuery security;
  security.objects = test::FakeSecurityQuery::admin_only_chain(tool);
  std::string shown = tool;  // how the system names the file: here, in upper case
  for (char& c : shown) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  security.objects[0].path = shown;
  EXPECT_TRUE(run_ryzenadj(runner, tool, {"--set-coall=0"}, ToolGate{true, &security}).ok());
  ASSERT_EQ(runner.requests().size(), 1u);
  EXPECT_EQ(runner.requests()[0].program, shown);

  // Not elevated, nothing is pinned: the text is started as it is.
  EXPECT_TRUE(run_ryzenadj(runner, tool, {"--set-coall=0"}, ToolGate{false, &security}).ok());
  ASSERT_EQ(runner.requests().size(), 2u);
  EXPECT_EQ(runner.requests()[1].program, tool);

  const std::string trailing_blank = "C:\\Program Files \\RyzenAdj\\ryzenadj.exe";
  security.objects = {
      test::FakeSecurityQuery::admin_only("C:\\Program Files\\RyzenAdj\\ryzenadj.exe", false),
      test::FakeSecurityQuery::admin_only("C:\\Program Files\\RyzenAdj", true),
      test::FakeSecurityQuery::admin_only("C:\\Program Files", true),
      test::FakeSecurityQuery::admin_only("C:\\", true)};
  const Result<PinnedFile> pinned = pin_ryzenadj(ToolGate{true, &security}, trailing_blank);
  ASSERT_FALSE(pinned.ok());
  EXPECT_NE(pinned.error().find("C:\\Program Files \\RyzenAdj\\ryzenadj.exe is really "
                                "C:\\Program Files\\RyzenAdj\\ryzenadj.exe"),
            std::string::npos)
      << pinned.error();
  const RyzenAdjRun refused =
      run_ryzenadj(runner, trailing_blank, {"--set-coall=0"}, ToolGate{true, &security});
  EXPECT_FALSE(refused.started);
  EXPECT_EQ(runner.requests().size(), 2u);
}

// Under Wine a folder renamed while the file in it was open, and a new folder made under
// the old name before the pin reached it, let another file run: each object matched the
// one below it by name. Once the whole chain is open every pin is read again, and any
// object that is no longer where it was when it was opened starts nothing.
TEST_F(RyzenAdjTest, ElevatedAChainThatMovedWhileItWasPinnedStartsNothing) {
  test::FakeSecurityQuery security;
  security.objects = test::FakeSecurityQuery::admin_only_chain(tool);
  std::vector<PinnedPlace> now;
  for (const ObjectSecurity& object : security.objects) now.push_back({object.path, true});
  const std::string moved_folder = join_path(dir.path(), "renamed");
  now[0].final_path = join_path(moved_folder, "ryzenadj.exe");  // went with its old folder
  security.places_now = now;
  const RyzenAdjRun refused = run_ryzenadj(runner, tool, {"--set-coall=0"}, {true, &security});
  EXPECT_FALSE(refused.started);
  ASSERT_TRUE(refused.error.has_value());
  EXPECT_NE(refused.error->find(" moved to "), std::string::npos) << *refused.error;
  EXPECT_EQ(*security.pins_held, 0);

  // Where the system keeps the old name for an open file (Wine does), the old path leads
  // to something else.
  now[0] = {security.objects[0].path, false};
  security.places_now = now;
  const RyzenAdjRun elsewhere = run_ryzenadj(runner, tool, {"--set-coall=0"}, {true, &security});
  EXPECT_FALSE(elsewhere.started);
  EXPECT_NE(elsewhere.error.value_or("").find("its path now leads elsewhere"), std::string::npos)
      << elsewhere.error.value_or("");
  security.places_now->pop_back();  // fewer held than checked
  EXPECT_FALSE(run_ryzenadj(runner, tool, {"--set-coall=0"}, {true, &security}).started);
  security.places_now.reset();
  security.reread_error = "The handle is invalid.";
  EXPECT_NE(pin_ryzenadj(ToolGate{true, &security}, tool).error().find("The handle is invalid."),
            std::string::npos);
  EXPECT_TRUE(runner.requests().empty());

  security.reread_error.reset();  // nothing moved: it runs
  EXPECT_TRUE(run_ryzenadj(runner, tool, {"--set-coall=0"}, {true, &security}).ok());
}

}  // namespace
}  // namespace corvane

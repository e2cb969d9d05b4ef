#include "hardware/ryzenadj_bridge.h"

#include <gtest/gtest.h>

#include "platform/paths.h"
#include "platform/posix/std_file_system.h"
#include "support/hardware/fake_process_runner.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

using Outcome = ProcessResult::Outcome;
using test::FakeProcessRunner;

class RyzenAdjTest : public ::testing::Test {
 protected:
  RyzenAdjTest() {
    tool = join_path(dir.path(), "ryzenadj.exe");
    (void)files.write_file(tool, "MZ", false);
  }
  RyzenAdjBridge bridge_at(const std::string& path, bool enabled = true) {
    RyzenAdjBridge bridge;
    bridge.path = path;
    bridge.enabled = enabled;
    return bridge;
  }

  test::TempDir dir;
  StdFileSystem files;
  FakeProcessRunner runner;
  std::string tool;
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
    const RyzenAdjRun run = run_ryzenadj(runner, tool, {"--set-coall=0"});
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
  ASSERT_TRUE(reset_ryzenadj(bridge, runner, files).ok());
  EXPECT_FALSE(bridge.applied);
  EXPECT_EQ(bridge.last_co, 0);
  EXPECT_EQ(runner.arguments_for(tool), (std::vector<std::vector<std::string>>{{"--set-coall=0"}}));

  runner.respond = [](const ProcessRequest&) { return FakeProcessRunner::exited(2); };
  bridge.applied = true;
  EXPECT_FALSE(reset_ryzenadj(bridge, runner, files).ok());
  EXPECT_TRUE(bridge.applied);  // unchanged: tried again later

  // A tool that cannot be run is never reported as reset.
  RyzenAdjBridge disabled = bridge_at(tool, false);
  disabled.applied = true;
  const RyzenAdjRun run = reset_ryzenadj(disabled, runner, files);
  EXPECT_EQ(run.error, std::string(kRyzenAdjResetNotRun));
  EXPECT_FALSE(run.started);
  EXPECT_TRUE(disabled.applied);
  EXPECT_EQ(runner.requests().size(), 2u);
}

}  // namespace
}  // namespace corvane

#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <thread>

#include "core/wide_string.h"
#include "platform/command_line.h"
#include "platform/file_system.h"
#include "platform/paths.h"
#include "platform/process_runner.h"
#include "platform/win32/win32_process_runner.h"
#include "support/hardware/win32_tool_harness.h"
#include "support/win32_temp_dir.h"

namespace corvane {
namespace {

using Outcome = ProcessResult::Outcome;
using test::ScopedVariable;

// Arguments that a careless command line would split, merge or reinterpret.
const std::vector<std::string> kTrickyArguments{"plain",
                                                "",
                                                "two words",
                                                "say \"hi\"",
                                                "C:\\Program Files\\",
                                                "trail\\\\",
                                                "x\\\"y",
                                                "tab\there",
                                                "multi\nline\r\n",
                                                "%PATH% & calc",
                                                "$s | a ; b",
                                                "caf\xC3\xA9 \xE2\x82\xAC",
                                                "\"",
                                                "\\\\server\\share\\",
                                                "--set-coall=1048546"};

TEST(CommandLineQuoting, CommandLineToArgvWGivesEveryArgumentBack) {
  const auto line = build_command_line("C:\\Program Files\\Tool\\tool.exe", kTrickyArguments);
  ASSERT_TRUE(line.has_value());
  const WideBuffer wide = to_wide(*line);
  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(reinterpret_cast<const wchar_t*>(wide.data()), &argc);
  ASSERT_NE(argv, nullptr);
  ASSERT_EQ(argc, static_cast<int>(kTrickyArguments.size()) + 1);
  EXPECT_EQ(from_wide(reinterpret_cast<const char16_t*>(argv[0]), wcslen(argv[0])),
            "C:\\Program Files\\Tool\\tool.exe");
  for (int i = 1; i < argc; ++i) {
    EXPECT_EQ(from_wide(reinterpret_cast<const char16_t*>(argv[i]), wcslen(argv[i])),
              kTrickyArguments[i - 1]);
  }
  LocalFree(argv);
}

class ProcessRunnerTest : public ::testing::Test {
 protected:
  ProcessResult run(std::vector<std::string> arguments,
                    std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
    return system_process_runner().run(ProcessRequest{tool, std::move(arguments), timeout});
  }

  test::Win32TempDir dir;
  std::string tool = test::stand_in_ryzenadj();
  test::RyzenAdjLog log{dir.path()};
};

TEST_F(ProcessRunnerTest, TheChildReceivesExactlyItsArguments) {
  const ProcessResult result = run(kTrickyArguments);
  ASSERT_EQ(result.outcome, Outcome::Exited) << result.error_text;
  EXPECT_EQ(result.exit_code, 0u);
  const auto runs = log.runs();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].arguments, kTrickyArguments);
  EXPECT_EQ(runs[0].stdin_bytes, 0u);  // standard input reads from nothing
  EXPECT_TRUE(runs[0].finished);
}

// A control character hides what an argument or path really says (the system stops
// reading at a NUL): nothing holding one is started.
TEST_F(ProcessRunnerTest, ControlCharactersStartNothing) {
  for (const std::string& bad : {std::string("--set-coall=0\0--tctl-temp=99", 28),
                                 std::string("esc\x1b"), std::string("c1\xc2\x85")}) {
    EXPECT_EQ(build_command_line(tool, {bad}), std::nullopt);
    EXPECT_EQ(run({bad}).outcome, Outcome::SpawnFailed);
  }
  std::string hidden = tool;
  hidden.push_back('\0');
  hidden += "\\ryzenadj.exe";
  EXPECT_EQ(
      system_process_runner().run(ProcessRequest{hidden, {}, std::chrono::seconds(20)}).outcome,
      Outcome::SpawnFailed);
  EXPECT_TRUE(log.runs().empty());
}

TEST_F(ProcessRunnerTest, ExitCodeAndBothOutputsAreCaptured) {
  ScopedVariable out("CORVANE_FAKE_RYZENADJ_STDOUT", "some output");
  ScopedVariable err("CORVANE_FAKE_RYZENADJ_STDERR", "error\r\n");
  ScopedVariable code("CORVANE_FAKE_RYZENADJ_EXIT", "3221225477");
  const ProcessResult result = run({"--set-coall=0"});
  ASSERT_EQ(result.outcome, Outcome::Exited) << result.error_text;
  EXPECT_EQ(result.exit_code, 0xC0000005u);
  EXPECT_EQ(result.std_out, "some output");
  EXPECT_EQ(result.std_err, "error\r\n");
}

TEST_F(ProcessRunnerTest, AChattyChildIsDrainedWhileItRuns) {
  ScopedVariable chatty("CORVANE_FAKE_RYZENADJ_CHATTY", "4194304");  // far beyond a pipe's buffer
  const ProcessResult result = run({});
  ASSERT_EQ(result.outcome, Outcome::Exited) << result.error_text;
  EXPECT_EQ(result.exit_code, 0u);
  EXPECT_EQ(result.std_out.size(), kMaxCapturedOutput);
  EXPECT_TRUE(log.runs().at(0).finished);
}

TEST_F(ProcessRunnerTest, AChildStillRunningAtTheDeadlineIsTerminated) {
  ScopedVariable sleep("CORVANE_FAKE_RYZENADJ_SLEEP_MS", "60000");
  const ProcessResult result = run({"--set-coall=0"}, std::chrono::milliseconds(1500));
  EXPECT_EQ(result.outcome, Outcome::TimedOut);
  Sleep(200);
  const auto runs = log.runs();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_FALSE(runs[0].finished);
}

TEST_F(ProcessRunnerTest, AMissingProgramFailsToStart) {
  tool = join_path(dir.path(), "ryzenadj.exe");
  const ProcessResult result = run({});
  EXPECT_EQ(result.outcome, Outcome::SpawnFailed);
  EXPECT_NE(result.error_text.find("(os error 2)"), std::string::npos) << result.error_text;
}

TEST_F(ProcessRunnerTest, TwoRunsAtOnceEachGetTheirOwnOutput) {
  ScopedVariable sleep("CORVANE_FAKE_RYZENADJ_SLEEP_MS", "300");
  ScopedVariable out("CORVANE_FAKE_RYZENADJ_STDOUT", "done");
  ProcessResult other;
  std::thread second([&] { other = run({"b"}); });
  const ProcessResult first = run({"a"});
  second.join();
  EXPECT_EQ(first.outcome, Outcome::Exited);
  EXPECT_EQ(other.outcome, Outcome::Exited);
  EXPECT_EQ(first.std_out, "done");
  EXPECT_EQ(other.std_out, "done");
}

// The end of the program ends a child that hangs, at once, and starts no other: nothing
// it holds open (the program's output, Wine's server) outlives the program.
TEST_F(ProcessRunnerTest, EndingTheProgramEndsAHungChildAndStartsNoOther) {
  ScopedVariable sleep("CORVANE_FAKE_RYZENADJ_SLEEP_MS", "60000");
  ChildRegistry children;
  auto runner = make_win32_process_runner(children);
  ProcessResult hung;
  std::thread run([&] {
    hung = runner->run(ProcessRequest{tool, {"a"}, std::chrono::seconds(60)});
  });
  for (int i = 0; i < 400 && log.runs().empty(); ++i) Sleep(50);
  ASSERT_EQ(log.runs().size(), 1u);

  const ULONGLONG start = GetTickCount64();
  EXPECT_EQ(children.close_and_end(std::chrono::seconds(5)), 0u);
  run.join();
  EXPECT_LT(GetTickCount64() - start, 10000u);
  EXPECT_EQ(hung.outcome, Outcome::Exited);
  EXPECT_FALSE(log.runs().at(0).finished);

  const ProcessResult late = runner->run(ProcessRequest{tool, {"b"}, std::chrono::seconds(5)});
  EXPECT_EQ(late.outcome, Outcome::SpawnFailed);
  EXPECT_EQ(log.runs().size(), 1u);
}

// The program's own standard handles may be inheritable (Wine makes them so); a child
// that inherited the standard output would keep `$(corvane.exe --probe)` waiting.
TEST_F(ProcessRunnerTest, TheProgramsStandardOutputIsNeverInherited) {
  HANDLE pipe_read = nullptr;
  HANDLE pipe_write = nullptr;
  ASSERT_TRUE(CreatePipe(&pipe_read, &pipe_write, nullptr, 0));
  ASSERT_TRUE(SetHandleInformation(pipe_write, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT));
  const HANDLE saved = GetStdHandle(STD_OUTPUT_HANDLE);
  SetStdHandle(STD_OUTPUT_HANDLE, pipe_write);
  const ProcessResult result = run({});
  DWORD flags = 0;
  const bool queried = GetHandleInformation(pipe_write, &flags) != 0;
  SetStdHandle(STD_OUTPUT_HANDLE, saved);
  CloseHandle(pipe_write);
  CloseHandle(pipe_read);
  EXPECT_EQ(result.outcome, Outcome::Exited);
  ASSERT_TRUE(queried);
  EXPECT_EQ(flags & HANDLE_FLAG_INHERIT, 0u);
}

}  // namespace
}  // namespace corvane

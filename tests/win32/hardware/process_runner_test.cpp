#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "core/wide_string.h"
#include "platform/child_environment.h"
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
  // There are fifteen arguments plus the program path, which itself contains a space, so argc must
  // be 16.
  ASSERT_EQ(argc, static_cast<int>(kTrickyArguments.size()) + 1);
  EXPECT_EQ(from_wide(reinterpret_cast<const char16_t*>(argv[0]), wcslen(argv[0])),
            "C:\\Program Files\\Tool\\tool.exe");
  for (int i = 1; i < argc; ++i) {
    EXPECT_EQ(from_wide(reinterpret_cast<const char16_t*>(argv[i]), wcslen(argv[i])),
              kTrickyArguments[i - 1]);
  }
  // The argv array comes from a single allocation that LocalFree releases.
  LocalFree(argv);
}

class ProcessRunnerTest : public ::testing::Test {
 protected:
  // Runs the fixture's tool with the test tool environment and a default limit of 20 s.
  ProcessResult run(std::vector<std::string> arguments,
                    std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
    return system_process_runner().run(
        ProcessRequest{tool, std::move(arguments), timeout, test::tool_environment()});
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
  // The length 28 keeps the embedded NUL inside the string: 13 characters, the NUL, then 14 more.
  for (const std::string& bad : {std::string("--set-coall=0\0--tctl-temp=99", 28),
                                 std::string("esc\x1b"), std::string("c1\xc2\x85")}) {
    EXPECT_EQ(build_command_line(tool, {bad}), std::nullopt);
    // The command-line builder and the runner both refuse each case, and the runner reports
    // SpawnFailed.
    EXPECT_EQ(run({bad}).outcome, Outcome::SpawnFailed);
  }
  // A reader stopping at the NUL would see only the real tool path, so this checks that the runner
  // rejects the whole path instead of truncating it.
  std::string hidden = tool;
  hidden.push_back('\0');
  hidden += "\\ryzenadj.exe";
  EXPECT_EQ(
      system_process_runner().run(ProcessRequest{hidden, {}, std::chrono::seconds(20)}).outcome,
      Outcome::SpawnFailed);
  // No case reached the tool, so its log stays empty.
  EXPECT_TRUE(log.runs().empty());
}

TEST_F(ProcessRunnerTest, ExitCodeAndBothOutputsAreCaptured) {
  ScopedVariable out("CORVANE_FAKE_RYZENADJ_STDOUT", "some output");
  ScopedVariable err("CORVANE_FAKE_RYZENADJ_STDERR", "error\r\n");
  // 3221225477 is 0xC0000005, above the signed 32-bit range, and it comes back as the same
  // unsigned value.
  ScopedVariable code("CORVANE_FAKE_RYZENADJ_EXIT", "3221225477");
  const ProcessResult result = run({"--set-coall=0"});
  ASSERT_EQ(result.outcome, Outcome::Exited) << result.error_text;
  EXPECT_EQ(result.exit_code, 0xC0000005u);
  EXPECT_EQ(result.std_out, "some output");
  // Standard error is kept byte for byte, carriage return included.
  EXPECT_EQ(result.std_err, "error\r\n");
}

TEST_F(ProcessRunnerTest, AChattyChildIsDrainedWhileItRuns) {
  ScopedVariable chatty("CORVANE_FAKE_RYZENADJ_CHATTY", "4194304");  // far beyond a pipe's buffer
  const ProcessResult result = run({});
  ASSERT_EQ(result.outcome, Outcome::Exited) << result.error_text;
  EXPECT_EQ(result.exit_code, 0u);
  // Capture stops at kMaxCapturedOutput, while the child still runs to its end.
  EXPECT_EQ(result.std_out.size(), kMaxCapturedOutput);
  EXPECT_TRUE(log.runs().at(0).finished);
}

TEST_F(ProcessRunnerTest, AChildStillRunningAtTheDeadlineIsTerminated) {
  ScopedVariable sleep("CORVANE_FAKE_RYZENADJ_SLEEP_MS", "60000");
  // A 60 s sleep against a 1.5 s limit must end as TimedOut, with the child cut off before it
  // records that it finished.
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
  // Code 2 is the system's file-not-found code, carried in the error text.
  EXPECT_NE(result.error_text.find("(os error 2)"), std::string::npos) << result.error_text;
}

TEST_F(ProcessRunnerTest, TwoRunsAtOnceEachGetTheirOwnOutput) {
  // Both children sleep 300 ms, so the two runs overlap, and each must still receive its own
  // complete output.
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
  // The runner is built over this registry, so close_and_end below reaches the children it starts.
  auto runner = make_win32_process_runner(children);
  ProcessResult hung;
  std::thread run([&] {
    hung = runner->run(
        ProcessRequest{tool, {"a"}, std::chrono::seconds(60), test::tool_environment()});
  });
  // Polls up to 400 times 50 ms, 20 s in all, for the child to record that it started.
  for (int i = 0; i < 400 && log.runs().empty(); ++i) Sleep(50);
  ASSERT_EQ(log.runs().size(), 1u);

  const ULONGLONG start = GetTickCount64();
  EXPECT_EQ(children.close_and_end(std::chrono::seconds(5)), 0u);
  run.join();
  // The elapsed time is well under the child's 60 s sleep, so the child was ended rather than
  // waited for.
  EXPECT_LT(GetTickCount64() - start, 10000u);
  // The run's own 60 s deadline never came, and the hung run reports Exited, not TimedOut.
  EXPECT_EQ(hung.outcome, Outcome::Exited);
  EXPECT_FALSE(log.runs().at(0).finished);

  const ProcessResult late =
      runner->run(ProcessRequest{tool, {"b"}, std::chrono::seconds(5), test::tool_environment()});
  // After close_and_end the runner starts nothing more, and the log still holds a single run.
  EXPECT_EQ(late.outcome, Outcome::SpawnFailed);
  EXPECT_EQ(log.runs().size(), 1u);
}

// Windows variable names ignore case, so names of equal length are compared case-insensitively,
// for example Path against PATH.
bool same_name(const std::string& a, const std::string& b) {
  return a.size() == b.size() && _strnicmp(a.c_str(), b.c_str(), a.size()) == 0;
}

// What a user sets for every process they start, elevated ones included: a .NET profiler
// that would load into PowerShell, modules and programs of their own, and a current folder
// they can write.
class UsersEnvironment {
 public:
  // Members are initialized in declaration order, so the six profiler variables are set before the
  // three given here; the body then saves the current folder and moves into the given one.
  explicit UsersEnvironment(const std::string& folder)
      : modules_("PSModulePath", join_path(folder, "Modules")),
        path_("PATH", folder + ";C:\\windows\\system32"),
        temp_("TEMP", folder) {
    GetCurrentDirectoryW(MAX_PATH, saved_folder_);
    SetCurrentDirectoryW(reinterpret_cast<const wchar_t*>(to_wide(folder).data()));
  }
  // Restores the saved folder, after which the scoped variables restore themselves.
  ~UsersEnvironment() { SetCurrentDirectoryW(saved_folder_); }
  // Copies are deleted because two owners would each restore the folder and the variables.
  UsersEnvironment(const UsersEnvironment&) = delete;
  UsersEnvironment& operator=(const UsersEnvironment&) = delete;

 private:
  ScopedVariable profiling_{"COR_ENABLE_PROFILING", "1"};
  ScopedVariable profiler_{"COR_PROFILER", "{cf0d821e-299b-5307-a3d8-b283c03916db}"};
  ScopedVariable profiler_path_{"COR_PROFILER_PATH", "C:\\users\\public\\profiler.dll"};
  ScopedVariable core_profiling_{"CORECLR_ENABLE_PROFILING", "1"};
  ScopedVariable core_profiler_path_{"CORECLR_PROFILER_PATH", "C:\\users\\public\\profiler.dll"};
  ScopedVariable complus_{"COMPLUS_ProfAPI_ProfilerCompatibilitySetting", "EnableV2Profiler"};
  ScopedVariable modules_;
  ScopedVariable path_;
  ScopedVariable temp_;
  // Filled by the constructor body with the folder that was current before it.
  wchar_t saved_folder_[MAX_PATH] = {};
};

// Without an environment of its own a child gets the one built from the system's values,
// nothing of this process's, and starts in System32.
TEST_F(ProcessRunnerTest, AChildGetsTheBuiltEnvironmentAndStartsInSystem32) {
  const std::string copy = join_path(join_path(dir.path(), "tool"), "ryzenadj.exe");
  const std::string record = join_path(dir.path(), "copy.log");
  ASSERT_TRUE(test::place_stand_in("ryzenadj.exe", copy, {{"LOG", record}}));
  // The user's variables and current folder stay in force only for this scope.
  const UsersEnvironment users(dir.path());

  const ProcessResult result =
      system_process_runner().run(ProcessRequest{copy, {}, std::chrono::seconds(20)});
  ASSERT_EQ(result.outcome, Outcome::Exited) << result.error_text;
  const auto runs = test::read_tool_log(record);
  ASSERT_EQ(runs.size(), 1u);
  const ChildEnvironment built = system_child_environment();
  // The child starts in the built folder, which equals what GetSystemDirectoryW returns.
  EXPECT_EQ(runs[0].folder, built.folder);
  wchar_t system[MAX_PATH] = {};
  const UINT length = GetSystemDirectoryW(system, MAX_PATH);
  EXPECT_EQ(built.folder, from_wide(reinterpret_cast<const char16_t*>(system), length));
  // Every built variable reaches the child with its value.
  for (const EnvironmentVariable& v : built.variables) {
    EXPECT_EQ(test::run_variable(runs[0], v.name), v.value) << v.name;
  }
  for (const std::string& entry : runs[0].environment) {
    // Searching for '=' from index 1 keeps a leading '=' inside the name, so the entry =C:=C:\x
    // gives the name =C:.
    const std::string name = entry.substr(0, entry.find('=', 1));
    if (name.rfind("WINE", 0) == 0) continue;  // Wine's own, added to every process it starts
    // Any other variable in the child must be one of the built ones.
    const bool built_one =
        std::any_of(built.variables.begin(), built.variables.end(),
                    [&](const EnvironmentVariable& v) { return same_name(v.name, name); });
    EXPECT_TRUE(built_one) << "not built by the program: " << entry;
  }
}

// The environment starts from the system's own (what Windows gives a process without a
// user's variables), so a child has what a real Windows program expects, and still none
// of what the user set: no .NET profiler, neither their PATH nor their PSModulePath.
TEST_F(ProcessRunnerTest, AChildGetsTheSystemsVariablesButNoneOfTheUsers) {
  const std::string copy = join_path(join_path(dir.path(), "tool"), "ryzenadj.exe");
  const std::string record = join_path(dir.path(), "copy.log");
  ASSERT_TRUE(test::place_stand_in("ryzenadj.exe", copy, {{"LOG", record}}));
  const UsersEnvironment users(dir.path());

  const ProcessResult result =
      system_process_runner().run(ProcessRequest{copy, {}, std::chrono::seconds(20)});
  ASSERT_EQ(result.outcome, Outcome::Exited) << result.error_text;
  const auto runs = test::read_tool_log(record);
  ASSERT_EQ(runs.size(), 1u);
  // These system variables must reach the child, each with a non-empty value.
  for (const char* expected :
       {"ProgramFiles", "PATHEXT", "PROCESSOR_ARCHITECTURE", "NUMBER_OF_PROCESSORS", "OS"}) {
    const std::optional<std::string> value = test::run_variable(runs[0], expected);
    EXPECT_TRUE(value && !value->empty()) << expected;
  }
  for (const char* users_own :
       {"COR_ENABLE_PROFILING", "COR_PROFILER", "COR_PROFILER_PATH", "CORECLR_ENABLE_PROFILING",
        "CORECLR_PROFILER_PATH", "COMPLUS_ProfAPI_ProfilerCompatibilitySetting"}) {
    EXPECT_EQ(test::run_variable(runs[0], users_own), std::nullopt) << users_own;
  }
  // The child has PATH, PSModulePath and TEMP, but none of them contains the user's folder.
  for (const char* listed : {"PATH", "PSModulePath", "TEMP"}) {
    const std::optional<std::string> value = test::run_variable(runs[0], listed);
    ASSERT_TRUE(value.has_value()) << listed;
    EXPECT_EQ(value->find(dir.path()), std::string::npos) << listed << "=" << *value;
  }
}

// The program's own standard handles may be inheritable (Wine makes them so); a child
// that inherited the standard output would keep `$(corvane.exe --probe)` waiting.
TEST_F(ProcessRunnerTest, TheProgramsStandardOutputIsNeverInherited) {
  HANDLE pipe_read = nullptr;
  HANDLE pipe_write = nullptr;
  ASSERT_TRUE(CreatePipe(&pipe_read, &pipe_write, nullptr, 0));
  ASSERT_TRUE(SetHandleInformation(pipe_write, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT));
  // Installs an inheritable pipe end as this process's standard output for the length of one run.
  const HANDLE saved = GetStdHandle(STD_OUTPUT_HANDLE);
  SetStdHandle(STD_OUTPUT_HANDLE, pipe_write);
  const ProcessResult result = run({});
  DWORD flags = 0;
  // The flags are read before the old standard output is put back and the handle is closed,
  // because a closed handle can no longer be queried.
  const bool queried = GetHandleInformation(pipe_write, &flags) != 0;
  SetStdHandle(STD_OUTPUT_HANDLE, saved);
  CloseHandle(pipe_write);
  CloseHandle(pipe_read);
  EXPECT_EQ(result.outcome, Outcome::Exited);
  ASSERT_TRUE(queried);
  // The runner left the pipe end uninheritable, so no child can hold this output open.
  EXPECT_EQ(flags & HANDLE_FLAG_INHERIT, 0u);
}

}  // namespace
}  // namespace corvane

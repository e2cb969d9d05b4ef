/*
 * Tests the per-desktop single-instance guard. A second acquire on the same desktop name is told
 * it is secondary and wakes the first guard's watcher. Dropping a guard frees its name, and the
 * current desktop name is reduced to safe characters. Two more tests run corvane.exe as a child
 * process: one checks the log line a secondary launch appends, the other checks the pages a
 * portable screenshot run writes.
 */
#include "startup/win32/single_instance_guard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <thread>

#include "core/text_format.h"
#include "core/wide_string.h"
#include "platform/environment.h"
#include "platform/file_system.h"
#include "platform/paths.h"
#include "support/corvane_exe.h"
#include "support/win32_temp_dir.h"

namespace corvane {
namespace {

// Tying the desktop name to the process id keeps guards of concurrent test processes from meeting.
std::string unique_desktop() { return format("GuardTest-{}", GetCurrentProcessId()); }

TEST(SingleInstanceGuard, SecondAcquireSignalsTheFirst) {
  auto first = SingleInstanceGuard::acquire(unique_desktop());
  ASSERT_TRUE(std::holds_alternative<SingleInstanceGuard>(first));
  auto& guard = std::get<SingleInstanceGuard>(first);
  std::atomic<int> shows{0};
  // The watcher is started before the second acquire, so the signal that acquire sends has a
  // listener.
  ASSERT_TRUE(guard.start_watcher([&] { ++shows; }));

  auto second = SingleInstanceGuard::acquire(unique_desktop());
  EXPECT_TRUE(std::holds_alternative<SingleInstanceGuard::Secondary>(second));
  // Polls for up to 2 seconds (200 × 10 ms). Exactly one show is expected per secondary acquire.
  for (int i = 0; i < 200 && shows.load() == 0; ++i) Sleep(10);
  EXPECT_EQ(shows.load(), 1);
}

TEST(SingleInstanceGuard, ReleaseFreesTheNameForTheNextInstance) {
  {
    // The "-r" suffix keeps this name apart from the one the previous test used.
    auto first = SingleInstanceGuard::acquire(unique_desktop() + "-r");
    ASSERT_TRUE(std::holds_alternative<SingleInstanceGuard>(first));
    // No watcher was started: release must still close every handle.
  }
  // This succeeds only if the first guard's destruction freed the name.
  auto again = SingleInstanceGuard::acquire(unique_desktop() + "-r");
  EXPECT_TRUE(std::holds_alternative<SingleInstanceGuard>(again));
}

TEST(SingleInstanceGuard, CurrentDesktopNameIsSanitised) {
  const std::string name = current_desktop_name();
  EXPECT_FALSE(name.empty());
  // Only letters, digits, '-' and '_' may appear, as the name becomes part of object names such as
  // the guard's mutex.
  for (char c : name)
    EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_');
}

// Runs corvane.exe with LOCALAPPDATA pointing at `local_app_data`; returns its exit code.
DWORD run_corvane(std::vector<std::string> args, const std::string& local_app_data) {
  const WideBuffer local = to_wide(local_app_data);
  // Changes this test process's own environment, and the value stays set after the call returns.
  SetEnvironmentVariableW(L"LOCALAPPDATA", reinterpret_cast<const wchar_t*>(local.data()));
  const ProcessResult result = test::run_corvane_exe(std::move(args));
  EXPECT_EQ(result.outcome, ProcessResult::Outcome::Exited) << result.error_text;
  // 999 marks a child that did not exit normally; no test expects it as an exit code.
  return result.outcome == ProcessResult::Outcome::Exited ? result.exit_code : 999;
}

TEST(SingleInstanceGuard, SecondLaunchAppendsOneLineAndExitsZero) {
  test::Win32TempDir dir;
  FileSystem& fs = system_file_system();
  const std::string log = join_path(join_path(dir.path(), "Corvane"), "corvane.log");
  ASSERT_TRUE(fs.create_directories(join_path(dir.path(), "Corvane")).ok());
  // A pre-existing line lets the test see whether the secondary launch appends to the log or
  // truncates it.
  ASSERT_TRUE(fs.write_file(log, "first instance line\n", false).ok());

  // This test process plays the first instance on the real desktop.
  auto first = SingleInstanceGuard::acquire(current_desktop_name());
  // This test process takes the real desktop's guard, so the launched corvane.exe finds itself
  // secondary.
  ASSERT_TRUE(std::holds_alternative<SingleInstanceGuard>(first));
  std::atomic<int> shows{0};
  std::get<SingleInstanceGuard>(first).start_watcher([&] { ++shows; });

  EXPECT_EQ(run_corvane({"--minimized"}, dir.path()), 0u);
  for (int i = 0; i < 200 && shows.load() == 0; ++i) Sleep(10);
  EXPECT_EQ(shows.load(), 1);

  const std::string content = fs.read_file(log).value_or("");
  // rfind with position 0 matches only at the start, so this checks the log still begins with the
  // original line.
  EXPECT_EQ(content.rfind("first instance line\n", 0), 0u) << "the first line was truncated";
  const std::string expected_tail =
      format("Secondary launch signaled primary instance on desktop='{}' and exited.\n",
             current_desktop_name());
  // Exactly two newlines: the original line plus one appended line.
  EXPECT_EQ(std::count(content.begin(), content.end(), '\n'), 2);
  EXPECT_NE(content.find(expected_tail), std::string::npos) << content;
}

TEST(CorvaneExe, ScreenshotRunWritesFivePagesAndQuits) {
  // With --portable the log and configuration go to CorvaneData beside corvane.exe,
  // whatever LOCALAPPDATA says; the screenshot run shows each page, saves it and quits.
  test::Win32TempDir dir;
  // The environment variable names the directory of corvane.exe, where --portable keeps its data.
  const auto bin = system_environment().variable("CORVANE_TEST_BIN_DIR");
  ASSERT_TRUE(bin.has_value());
  const std::string data = join_path(*bin, "CorvaneData");
  FileSystem& fs = system_file_system();
  (void)fs.remove_file(join_path(data, "corvane.log"));
  // A nested directory that does not exist yet, so the run has to create it.
  const std::string shots = join_path(dir.path(), "shots\\nested");
  EXPECT_EQ(run_corvane({"--portable", "--wait-pid", "0", "--screenshot-dir", shots}, dir.path()),
            0u);
  for (const char* name : {"shot-home.png", "shot-control.png", "shot-algorithm.png",
                           "shot-appearance.png", "shot-settings.png"}) {
    const auto png = fs.read_file(join_path(shots, name));
    ASSERT_TRUE(png.ok()) << name;
    // Bytes 1 to 3 of a PNG signature spell "PNG".
    EXPECT_EQ(png->substr(1, 3), "PNG") << name;
  }
  const std::string content = fs.read_file(join_path(data, "corvane.log")).value_or("");
  EXPECT_NE(content.find("Primary start: desktop='"), std::string::npos) << content;
  EXPECT_NE(content.find("minimized=false, wait_pid=Some(0)"), std::string::npos) << content;
  // No log under LOCALAPPDATA's Corvane folder shows that --portable overrides it.
  EXPECT_FALSE(fs.is_regular_file(join_path(join_path(dir.path(), "Corvane"), "corvane.log")));
}

}  // namespace
}  // namespace corvane

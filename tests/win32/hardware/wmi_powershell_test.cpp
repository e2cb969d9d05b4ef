#include <windows.h>

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "core/clock.h"
#include "hardware/system_probe.h"
#include "hardware/wmi_temp_worker.h"
#include "core/wide_string.h"
#include "platform/child_environment.h"
#include "platform/environment.h"
#include "platform/file_system.h"
#include "platform/paths.h"
#include "support/fake_environment.h"
#include "support/hardware/win32_tool_harness.h"
#include "support/win32_temp_dir.h"

namespace corvane {
namespace {

using test::ScopedVariable;

// Runs each worker thread at once on a real thread and lets the test wait for it.
class ThreadGate {
 public:
  // The thread's name is ignored. The finish is counted under the mutex and waiters are woken, and
  // true tells the worker its thread started.
  ThreadStarter starter() {
    return [this](const std::string&, std::function<void()> body) {
      std::thread([this, body = std::move(body)] {
        body();
        std::lock_guard lock(mutex_);
        ++finished_;
        done_.notify_all();
      }).detach();
      return true;
    };
  }
  // The count only grows, so wait_for(1) after a second run would return at once; pass the total
  // number of runs expected so far.
  void wait_for(int runs) {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&] { return finished_ >= runs; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable done_;
  int finished_ = 0;
};

class PowerShellTest : public ::testing::Test {
 protected:
  std::shared_ptr<WmiTempWorker> worker(std::chrono::milliseconds timeout = kWmiRunTimeout) {
    return std::make_shared<WmiTempWorker>(
        WmiWorkerServices{&system_process_runner(), &system_clock(), powershell, timeout,
                          gate.starter(), test::tool_environment()});
  }
  // The state is copied under the worker's own mutex so a worker thread cannot change it halfway
  // through the copy.
  WmiTempState state_of(WmiTempWorker& w) {
    std::lock_guard lock(w.mutex());
    return w.state();
  }

  test::Win32TempDir dir;
  std::string powershell = join_path(test::test_bin_dir(), "powershell.exe");
  std::string log = join_path(dir.path(), "powershell.log");
  // Declared after log, so the variable is set from an already built path and stays set for the
  // fixture's lifetime.
  ScopedVariable log_variable{"CORVANE_FAKE_POWERSHELL_LOG", log};
  ThreadGate gate;
};

TEST_F(PowerShellTest, ReceivesTheScriptByteForByteAndItsLineIsTheReading) {
  ScopedVariable out("CORVANE_FAKE_POWERSHELL_STDOUT", "LHM:61.5\r\n");
  auto w = worker();
  // The kick returns before the run ends; waiting for one finished thread makes the log and state
  // final.
  kick_wmi_temperature(w, 20.0f);
  gate.wait_for(1);
  const auto runs = test::read_tool_log(log);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].arguments,
            (std::vector<std::string>{"-NoProfile", "-NonInteractive", "-WindowStyle", "Hidden",
                                      "-Command", std::string(kWmiFullScript)}));
  // The script travels whole as the -Command argument; nothing is written to stdin.
  EXPECT_EQ(runs[0].stdin_bytes, 0u);
  const WmiTempState state = state_of(*w);
  ASSERT_TRUE(state.reading_at.has_value());
  // "LHM:61.5\r\n" gives 61.5 from LibreHardwareMonitor, with the trailing CRLF tolerated.
  EXPECT_EQ(state.reading, 61.5f);
  EXPECT_EQ(state.source, TempSource::LibreHardwareMonitor);
  EXPECT_FALSE(state.running);
}

TEST_F(PowerShellTest, TheAcpiOnlyScriptArrivesWholeToo) {
  ScopedVariable out("CORVANE_FAKE_POWERSHELL_STDOUT", "ACPI:47.05");
  auto w = worker();
  wmi_temperature_probe(w, 20.0f, true);
  const auto runs = test::read_tool_log(log);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].arguments.back(), kWmiAcpiOnlyScript);
  EXPECT_EQ(state_of(*w).source, TempSource::AcpiThermalZone);
}

TEST_F(PowerShellTest, AHungRunIsEndedAndCountsAsNoReading) {
  ScopedVariable out("CORVANE_FAKE_POWERSHELL_STDOUT", "LHM:61.5");
  ScopedVariable sleep("CORVANE_FAKE_POWERSHELL_SLEEP_MS", "60000");
  auto w = worker(std::chrono::milliseconds(1500));
  wmi_temperature_probe(w, 20.0f, false);
  const WmiTempState state = state_of(*w);
  EXPECT_FALSE(state.reading_at.has_value());
  EXPECT_TRUE(state.backoff_until.has_value());
  EXPECT_FALSE(test::read_tool_log(log).at(0).finished);
}

// The temperature query of a program whose user set a .NET profiler (it would load into
// the elevated PowerShell), modules of their own and a current folder they can write:
// PowerShell from a System32 of the test's own sees none of it, takes its modules from
// that System32 alone, starts there, and its reading still arrives.
TEST_F(PowerShellTest, ASystemPowerShellSeesNothingOfTheUsersEnvironment) {
  const std::string system = join_path(dir.path(), "System32");
  const std::string shell =
      join_path(join_path(join_path(system, "WindowsPowerShell"), "v1.0"), "powershell.exe");
  const std::string record = join_path(dir.path(), "system-powershell.log");
  ASSERT_TRUE(
      test::place_stand_in("powershell.exe", shell, {{"LOG", record}, {"STDOUT", "LHM:55.5\r\n"}}));
  const std::string users = join_path(dir.path(), "user");
  ASSERT_TRUE(system_file_system().create_directories(join_path(users, "Modules")).ok());
  ScopedVariable profiling("COR_ENABLE_PROFILING", "1");
  ScopedVariable profiler("COR_PROFILER", "{cf0d821e-299b-5307-a3d8-b283c03916db}");
  ScopedVariable profiler_path("COR_PROFILER_PATH", join_path(users, "profiler.dll"));
  ScopedVariable core_profiling("CORECLR_ENABLE_PROFILING", "1");
  ScopedVariable complus("COMPLUS_ProfAPI_ProfilerCompatibilitySetting", "EnableV2Profiler");
  ScopedVariable modules("PSModulePath", join_path(users, "Modules"));
  ScopedVariable path("PATH", users);
  // The user's folder becomes the current folder so the test can show the child does not inherit
  // it; the old one is restored once the run is done.
  wchar_t saved[MAX_PATH] = {};
  GetCurrentDirectoryW(MAX_PATH, saved);
  ASSERT_TRUE(SetCurrentDirectoryW(reinterpret_cast<const wchar_t*>(to_wide(users).data())));

  // As the hardware controller wires it, with this System32 in the machine's place.
  ChildSystemValues values = system_child_values();
  // Pointing the system folder at the test's System32 redirects both the child environment and
  // find_powershell.
  values.system_folder = system;
  auto w = std::make_shared<WmiTempWorker>(WmiWorkerServices{
      &system_process_runner(), &system_clock(), find_powershell(system, system_file_system()),
      kWmiRunTimeout, gate.starter(), build_child_environment(values)});
  kick_wmi_temperature(w, 20.0f);
  gate.wait_for(1);
  SetCurrentDirectoryW(saved);

  const auto runs = test::read_tool_log(record);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].folder, system);
  for (const std::string& entry : runs[0].environment) {
    // Compared without regard to case, since Windows variable names ignore case.
    for (const char* prefix : {"COR_", "CORECLR_", "COMPLUS_", "CORVANE_"}) {
      EXPECT_NE(_strnicmp(entry.c_str(), prefix, strlen(prefix)), 0) << entry;
    }
    EXPECT_EQ(entry.find(users), std::string::npos) << entry;
  }
  EXPECT_EQ(test::run_variable(runs[0], "PSModulePath"), join_path(parent_path(shell), "Modules"));
  EXPECT_EQ(test::run_variable(runs[0], "SystemRoot"), values.windows_folder);
  const WmiTempState state = state_of(*w);
  ASSERT_TRUE(state.reading_at.has_value());
  EXPECT_EQ(state.reading, 55.5f);
  EXPECT_EQ(state.source, TempSource::LibreHardwareMonitor);
}

TEST_F(PowerShellTest, FoundInTheSystemFolderOnly) {
  const auto system = system_probe().system_directory();
  ASSERT_TRUE(system.has_value());
  const auto found = find_powershell(system, system_file_system());
  ASSERT_TRUE(found.has_value());  // Wine ships a stub there
  EXPECT_EQ(file_name(*found), "powershell.exe");
  // Three steps up: powershell.exe, then v1.0, then WindowsPowerShell, leading to System32.
  EXPECT_EQ(parent_path(parent_path(parent_path(*found))), *system);

  // A PowerShell on PATH is never taken, not even when the system folder has none.
  const ScopedVariable path("PATH", ".;bin;" + test::test_bin_dir());
  EXPECT_EQ(find_powershell(dir.path(), system_file_system()), std::nullopt);
}

}  // namespace
}  // namespace corvane

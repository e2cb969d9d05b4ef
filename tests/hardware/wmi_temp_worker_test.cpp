/*
 * Tests the background temperature reader, which runs PowerShell and parses the single tagged line
 * it prints. parse_wmi_output turns that output into a tagged reading. record_wmi_result folds a
 * reading, or its absence, into the shared WmiTempState, where it sets the back-off and the ACPI
 * repeat count. kick_wmi_temperature decides whether to start a run on a named thread. The fixture
 * supplies a fake process runner, a fake monotonic clock and deferred threads, so each test
 * chooses when a run executes and what it returns, and it reads state only under the worker's
 * mutex.
 */
#include "hardware/wmi_temp_worker.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/detached_thread.h"
#include "platform/paths.h"
#include "platform/posix/std_file_system.h"
#include "support/fake_clock.h"
#include "support/fake_environment.h"
#include "support/hardware/deferred_threads.h"
#include "support/hardware/fake_process_runner.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

using test::FakeProcessRunner;
using namespace std::chrono_literals;

// One parse row; PrintTo makes gtest show the raw output text when a row fails.
struct ParseCase {
  const char* output;
  std::optional<WmiReading> reading;
  friend void PrintTo(const ParseCase& c, std::ostream* os) { *os << '"' << c.output << '"'; }
};

class ParseWmiOutput : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseWmiOutput, ReadsOneTaggedTemperature) {
  EXPECT_EQ(parse_wmi_output(GetParam().output), GetParam().reading) << GetParam().output;
}

// Accepted: an upper-case LHM, OHM or ACPI tag with the colon right after it, blanks around the
// text and after the colon, a leading plus, a trailing CRLF, and values from 15 to 115 inclusive.
// Refused: lower-case or spaced tags, a comma decimal, nan and inf, an empty value, an untagged
// number and two lines of output.
INSTANTIATE_TEST_SUITE_P(
    Table, ParseWmiOutput,
    ::testing::Values(ParseCase{"LHM:61.5\r\n",
                                WmiReading{TempSource::LibreHardwareMonitor, 61.5f}},
                      ParseCase{"OHM: 58", WmiReading{TempSource::OpenHardwareMonitor, 58.0f}},
                      ParseCase{"  ACPI:27.85 ", WmiReading{TempSource::AcpiThermalZone, 27.85f}},
                      ParseCase{"LHM:+45", WmiReading{TempSource::LibreHardwareMonitor, 45.0f}},
                      ParseCase{"LHM:15", WmiReading{TempSource::LibreHardwareMonitor, 15.0f}},
                      ParseCase{"LHM:115", WmiReading{TempSource::LibreHardwareMonitor, 115.0f}},
                      ParseCase{"LHM:200", std::nullopt}, ParseCase{"LHM:14.9", std::nullopt},
                      ParseCase{"XYZ:50", std::nullopt}, ParseCase{"lhm:50", std::nullopt},
                      ParseCase{"LHM :50", std::nullopt}, ParseCase{"LHM:50,5", std::nullopt},
                      ParseCase{"LHM:nan", std::nullopt}, ParseCase{"LHM:inf", std::nullopt},
                      ParseCase{"LHM:", std::nullopt}, ParseCase{"", std::nullopt},
                      ParseCase{"61.5", std::nullopt}, ParseCase{"LHM:50\nOHM:60", std::nullopt}));

// A sensor-tool reading is taken as given, clears an earlier back-off, stamps reading_at with the
// time passed in and ends the run.
TEST(RecordWmiResult, SensorToolsClearTheBackoffAndAreTrusted) {
  WmiTempState state;
  state.running = true;
  state.backoff_until = Instant{} + 30s;
  record_wmi_result(state, WmiReading{TempSource::LibreHardwareMonitor, 61.5f}, 40.0f, false,
                    Instant{} + 5s);
  EXPECT_FALSE(state.backoff_until.has_value());
  EXPECT_EQ(state.reading, 61.5f);
  EXPECT_EQ(state.source, TempSource::LibreHardwareMonitor);
  EXPECT_EQ(state.reading_at, Instant{} + 5s);
  EXPECT_FALSE(state.running);
}

// No reading drops reading_at and backs off for 30 s from the time passed in: 10 s + 30 s = 40 s.
TEST(RecordWmiResult, NoReadingBacksOffAndDropsTheOldReading) {
  WmiTempState state;
  state.reading_at = Instant{};
  record_wmi_result(state, std::nullopt, 40.0f, true, Instant{} + 10s);
  EXPECT_EQ(state.backoff_until, Instant{} + 40s);
  EXPECT_FALSE(state.reading_at.has_value());
}

// A placeholder ACPI value is stored in prev_acpi but not accepted, and because it came from a run
// with the fourth argument false it starts the 30 s back-off.
TEST(RecordWmiResult, AcpiPlaceholdersAreRememberedButRefused) {
  WmiTempState state;
  record_wmi_result(state, WmiReading{TempSource::AcpiThermalZone, 27.85f}, 40.0f, false,
                    Instant{});
  EXPECT_EQ(state.prev_acpi, 27.85f);
  EXPECT_FALSE(state.reading_at.has_value());
  EXPECT_EQ(state.backoff_until, Instant{} + 30s);  // the full script found no sensor tool

  // Boundary table for is_placeholder_acpi_value; which values sit on each side is fixed by that
  // function.
  for (float value : {27.86f, 26.85f, 26.81f}) {
    EXPECT_TRUE(is_placeholder_acpi_value(value)) << value;
  }
  for (float value : {27.95f, 26.75f, 45.0f}) {
    EXPECT_FALSE(is_placeholder_acpi_value(value)) << value;
  }

  // An ACPI-only run does not extend the back-off.
  WmiTempState acpi_only;
  // The fourth argument true, which the comment above calls an ACPI-only run, with an ordinary
  // value: the value is accepted and no back-off is set.
  record_wmi_result(acpi_only, WmiReading{TempSource::AcpiThermalZone, 50.0f}, 40.0f, true,
                    Instant{});
  EXPECT_FALSE(acpi_only.backoff_until.has_value());
  EXPECT_TRUE(acpi_only.reading_at.has_value());
}

// Six equal ACPI readings at a load of 50 give four acceptances followed by refusals, while at a
// load of 10 all six pass. A changed value resets acpi_repeats and is accepted again.
TEST(RecordWmiResult, AFrozenAcpiValueUnderLoadIsRefusedFromTheFifthRepeat) {
  for (float load : {50.0f, 10.0f}) {
    WmiTempState state;
    std::vector<bool> accepted;
    for (int i = 0; i < 6; ++i) {
      record_wmi_result(state, WmiReading{TempSource::AcpiThermalZone, 48.0f}, load, false,
                        Instant{});
      accepted.push_back(state.reading_at.has_value());
    }
    // The test splits its two loads at 15; only the sample loads 50 and 10 are exercised.
    if (load > 15.0f) {
      EXPECT_EQ(accepted, (std::vector<bool>{true, true, true, true, false, false}));
    } else {
      EXPECT_EQ(accepted, std::vector<bool>(6, true));
    }
    record_wmi_result(state, WmiReading{TempSource::AcpiThermalZone, 49.0f}, load, false,
                      Instant{});
    EXPECT_EQ(state.acpi_repeats, 0u);
    EXPECT_TRUE(state.reading_at.has_value());
  }
}

// Fixture wiring a WmiTempWorker to the fakes, with a System32 PowerShell path and kWmiRunTimeout.
class WmiWorkerTest : public ::testing::Test {
 protected:
  WmiWorkerTest() {
    // The lambda reads output through this at call time, so a test can change output before
    // letting the threads run.
    runner.respond = [this](const ProcessRequest&) { return FakeProcessRunner::exited(0, output); };
    worker = std::make_shared<WmiTempWorker>(
        WmiWorkerServices{&runner, &clock, std::string("C:\\Windows\\System32\\powershell.exe"),
                          kWmiRunTimeout, threads.starter()});
  }
  void kick(float load = 30.0f) { kick_wmi_temperature(worker, load); }
  void at(std::chrono::milliseconds t) { clock.monotonic = Instant{} + t; }
  // Returns a copy taken under the lock, so assertions never read the state while the worker
  // writes it.
  WmiTempState state() {
    std::lock_guard lock(worker->mutex());
    return worker->state();
  }

  FakeProcessRunner runner;
  test::FakeClock clock;
  test::DeferredThreads threads;
  std::string output = "LHM:61.5\r\n";
  std::shared_ptr<WmiTempWorker> worker;
};

// The kick only queues the thread and sets running; the process is requested once run_all executes
// the thread. The timeout check shows that kWmiRunTimeout is 30000 ms.
TEST_F(WmiWorkerTest, RunsPowerShellWithTheFullScriptOnANamedThread) {
  kick(12.0f);
  ASSERT_EQ(threads.pending(), 1u);
  EXPECT_EQ(threads.names, std::vector<std::string>{"corvane-wmi-temp"});
  EXPECT_TRUE(state().running);
  threads.run_all();
  const auto requests = runner.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].program, "C:\\Windows\\System32\\powershell.exe");
  EXPECT_EQ(requests[0].arguments,
            (std::vector<std::string>{"-NoProfile", "-NonInteractive", "-WindowStyle", "Hidden",
                                      "-Command", std::string(kWmiFullScript)}));
  EXPECT_EQ(requests[0].timeout, 30000ms);
  EXPECT_FALSE(state().running);
  EXPECT_EQ(state().reading, 61.5f);
}

// Pins both script lengths and requires the ACPI-only script to be exactly the tail of the full
// one, so editing one script without the other fails here.
TEST_F(WmiWorkerTest, ScriptsHaveTheirFixedLengths) {
  EXPECT_EQ(kWmiFullScript.size(), 774u);
  EXPECT_EQ(kWmiAcpiOnlyScript.size(), 299u);
  EXPECT_EQ(kWmiFullScript.front(), '\n');
  EXPECT_EQ(kWmiFullScript.back(), '\n');
  EXPECT_EQ(kWmiFullScript.substr(kWmiFullScript.size() - kWmiAcpiOnlyScript.size()),
            kWmiAcpiOnlyScript);
}

// Spacing is counted from the launch: the first run started at 0 ms, so 2999 ms is refused and
// 3000 ms is allowed. A kick while a run is still pending starts nothing.
TEST_F(WmiWorkerTest, RunsAreSpacedByThreeWholeSeconds) {
  kick();
  kick();  // still running: nothing
  EXPECT_EQ(threads.pending(), 1u);
  threads.run_all();
  at(2999ms);
  kick();
  EXPECT_EQ(threads.pending(), 0u);
  at(3000ms);
  kick();
  EXPECT_EQ(threads.pending(), 1u);
}

// The back-off is counted from the answer (5 s + 30 s = 35 s), while ACPI-only runs are spaced 30
// s from the previous launch at 0 s. So 29 s starts nothing and 30 s starts the short script. At
// 34 s nothing runs, and at 35 s the back-off ends and the full script runs again.
TEST_F(WmiWorkerTest, NoSensorToolBacksOffToAcpiOnlyRunsEveryThirtySeconds) {
  output = "ACPI:45.5";
  kick();  // launched at 0 s, answers at 5 s
  at(5s);
  threads.run_all();
  EXPECT_EQ(state().backoff_until, Instant{} + 35s);
  at(29s);
  kick();
  EXPECT_EQ(threads.pending(), 0u);
  at(30s);
  kick();
  threads.run_all();
  EXPECT_EQ(runner.requests().back().arguments.back(), kWmiAcpiOnlyScript);
  // The ACPI-only run kept the back-off as it was; once it is over, a full query again.
  EXPECT_EQ(state().backoff_until, Instant{} + 35s);
  at(34s);
  kick();
  EXPECT_EQ(threads.pending(), 0u);
  at(35s);
  kick();
  threads.run_all();
  EXPECT_EQ(runner.requests().back().arguments.back(), kWmiFullScript);
}

// A timeout, a failed spawn and a non-zero exit all count as no reading, even when the last one
// printed a valid line.
TEST_F(WmiWorkerTest, AHungOrFailingPowerShellCountsAsNoReading) {
  for (ProcessResult result : {FakeProcessRunner::failed(ProcessResult::Outcome::TimedOut, ""),
                               FakeProcessRunner::failed(ProcessResult::Outcome::SpawnFailed, "no"),
                               FakeProcessRunner::exited(1, "LHM:50")}) {
    runner.respond = [result](const ProcessRequest&) { return result; };
    {
      // Each round resets the state with reading_at set, so the test can see that it is cleared;
      // the reset is done under the lock, like every other access to the shared state.
      std::lock_guard lock(worker->mutex());
      worker->state() = WmiTempState{};
      worker->state().reading_at = Instant{};
    }
    kick();
    threads.run_all();
    EXPECT_FALSE(state().reading_at.has_value());
    EXPECT_TRUE(state().backoff_until.has_value());
    EXPECT_FALSE(state().running);  // later kicks can start runs again
  }
}

// With no PowerShell path, the run still happens on its thread and records no reading, and the
// runner is never called.
TEST_F(WmiWorkerTest, WithoutPowerShellEveryRunIsNoReading) {
  auto none = std::make_shared<WmiTempWorker>(
      WmiWorkerServices{&runner, &clock, std::nullopt, kWmiRunTimeout, threads.starter()});
  kick_wmi_temperature(none, 0.0f);
  threads.run_all();
  EXPECT_TRUE(runner.requests().empty());
  std::lock_guard lock(none->mutex());
  EXPECT_TRUE(none->state().backoff_until.has_value());
}

// A refused thread start must not leave running set, or no later kick could launch; 3 s later the
// kick goes through.
TEST_F(WmiWorkerTest, AThreadThatCannotStartIsTriedAgainLater) {
  threads.refuse = true;
  kick();
  EXPECT_FALSE(state().running);
  threads.refuse = false;
  at(3s);
  kick();
  EXPECT_EQ(threads.pending(), 1u);
}

// While this thread holds the lock, the kick returns without starting a thread instead of blocking
// on the lock.
TEST_F(WmiWorkerTest, AKickNeverWaitsForTheLock) {
  std::lock_guard lock(worker->mutex());
  kick();
  EXPECT_EQ(threads.pending(), 0u);
}

// PATH is the user's to set, for the elevated copy too: only System32's PowerShell runs.
TEST(FindPowerShell, OnlyTheSystemFolderIsSearched) {
  test::TempDir dir;
  StdFileSystem files;
  const std::string system = join_path(dir.path(), "System32");
  const std::string shell_dir = join_path(join_path(system, "WindowsPowerShell"), "v1.0");
  ASSERT_TRUE(files.create_directories(shell_dir).ok());
  const std::string on_path = join_path(dir.path(), "tools");
  ASSERT_TRUE(files.create_directories(on_path).ok());
  ASSERT_TRUE(files.write_file(join_path(on_path, "powershell.exe"), "MZ", false).ok());

  EXPECT_EQ(find_powershell(system, files), std::nullopt);  // not in System32: none at all
  ASSERT_TRUE(files.write_file(join_path(shell_dir, "powershell.exe"), "MZ", false).ok());
  EXPECT_EQ(find_powershell(system, files), join_path(shell_dir, "powershell.exe"));
  EXPECT_EQ(find_powershell(std::nullopt, files), std::nullopt);
  EXPECT_EQ(find_powershell(std::string("System32"), files), std::nullopt);  // relative
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

// The worker on a real thread while this thread samples: the shared state is only ever
// touched under its lock (run under ThreadSanitizer).
// threaded
TEST(WmiWorkerThreads, ARealRunAndTheSamplerShareTheStateSafely) {
  test::FakeProcessRunner runner;
  runner.respond = [](const ProcessRequest&) {
    return test::FakeProcessRunner::exited(0, "OHM:57.25");
  };
  test::FakeClock clock;
  auto worker = std::make_shared<WmiTempWorker>(WmiWorkerServices{
      &runner, &clock, std::string("powershell.exe"), kWmiRunTimeout, start_detached_thread});
  for (int round = 0; round < 20; ++round) {
    clock.monotonic += std::chrono::seconds(3);
    kick_wmi_temperature(worker, 50.0f);
    for (;;) {
      {
        // try_to_lock keeps the sampler from blocking on the worker's lock; it yields and retries
        // instead.
        std::unique_lock lock(worker->mutex(), std::try_to_lock);
        if (lock.owns_lock() && !worker->state().running) break;
      }
      std::this_thread::yield();
    }
  }
  std::lock_guard lock(worker->mutex());
  EXPECT_EQ(worker->state().source, TempSource::OpenHardwareMonitor);
  EXPECT_EQ(worker->state().reading, 57.25f);
  EXPECT_EQ(runner.requests().size(), 20u);
}

}  // namespace
}  // namespace corvane

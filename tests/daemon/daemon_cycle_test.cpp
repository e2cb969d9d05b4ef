/*
 * Drives DaemonRig through timed cycles and checks what each cycle does. It covers how the gap
 * between cycles becomes the filter's step, which hardware calls Simulation and Live Hardware
 * make, which events get logged and how often, what reaches the shared state the window reads, and
 * how a failing stock restore is retried. Each test sets rig.config before rig.start(), then
 * changes the fake hardware's steady reading or warnings and calls run_cycles, whose optional
 * second argument is the gap in milliseconds. Hardware calls are recorded as strings such as
 * "sample", "apply off" and "restore", and the tests match them by prefix.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "daemon_test_support.h"

namespace corvane {
namespace {

using test::DaemonRig;

// Copies the quiet sample and changes only CPU temperature and load, so a test can move the
// thermal mode by temperature alone.
TelemetryReading at_temp(float cpu_c, float cpu_load = 50.0f) {
  TelemetryReading s = test::quiet_sample();
  s.cpu_temp_c = cpu_c;
  s.cpu_load_pct = cpu_load;
  return s;
}

// rfind(prefix, 0) == 0 is a starts-with test, so the prefix "apply" also counts "apply off".
int count_calls(const std::vector<std::string>& calls, std::string_view prefix) {
  return static_cast<int>(std::count_if(
      calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
}

TEST(DaemonCycle, StepTimeFromTheGapBetweenCycles) {
  DaemonRig rig;
  rig.start();
  // Five ordinary cycles first give the filter settled averages, so the restart after the long gap
  // is visible as an exact match with the new reading.
  rig.run_cycles(5);
  // A stalled machine: 20 s between cycles is taken as 10 s, the filter's step is 5 s
  // and its averages restart from the new sample.
  rig.hw->steady = at_temp(70.0f);
  rig.run_cycles(1, 20000);
  EXPECT_EQ(rig.core->state().filter.last_dt_s, 5.0f);
  EXPECT_EQ(rig.core->state().filter.cpu_temp_ema_c, 70.0f);
  // 50 ms apart counts as 0.1 s.
  rig.run_cycles(1, 50);
  // FLOAT_EQ is used here because 0.1 has no exact float value, unlike the 5.0 checked above.
  EXPECT_FLOAT_EQ(rig.core->state().filter.last_dt_s, 0.1f);
}

// No control_mode is set, so the rig runs in Simulation. Six cycles give exactly six samples and
// six "apply off" calls (12 calls in all), yet the targets the policy computes still appear as
// MODE and UNDERVOLT events.
TEST(DaemonCycle, SimulationAsksForStockEveryCycleAndStillLogsTargets) {
  DaemonRig rig;
  // ManualOverride with its default targets starts an undervolt probe, which is what produces the
  // UNDERVOLT line checked below.
  rig.config.tuning.policy = ThermalPolicy::ManualOverride;
  rig.start();
  rig.hw->steady = at_temp(80.0f);  // warm enough for a deeper mode
  rig.run_cycles(6);
  const auto calls = rig.calls();
  EXPECT_EQ(count_calls(calls, "sample"), 6);
  EXPECT_EQ(count_calls(calls, "apply off"), 6);
  EXPECT_EQ(calls.size(), 12u);
  const auto lines = rig.event_lines();
  EXPECT_TRUE(
      std::any_of(lines.begin(), lines.end(), [](auto& l) { return l.rfind("MODE", 0) == 0; }));
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                          [](auto& l) { return l.rfind("UNDERVOLT", 0) == 0; }));
}

// With one-second cycles and a 30 s grace, cycles 1 to 29 make no apply call at all. From t = 30
// the emergency mode writes on every cycle, and the test pins the first write's tctl_temp_c.
TEST(DaemonCycle, LiveWritesAfterTheBootGraceAndThenEvery1500Ms) {
  DaemonRig rig;
  rig.config.tuning.control_mode = ControlMode::LiveHardware;
  rig.config.algo.boot_grace_seconds = 30;
  rig.start();
  rig.hw->steady = at_temp(96.0f);  // EMERGENCY COOL from the first cycle
  rig.run_cycles(29);
  EXPECT_TRUE(rig.hw->locked([](auto& r) { return r.writes.empty(); }));
  EXPECT_EQ(count_calls(rig.calls(), "apply"), 0);  // no call at all inside the grace
  rig.run_cycles(3);                                // t = 30, 31, 32
  EXPECT_EQ(count_calls(rig.calls(), "apply"), 3);  // emergency: every cycle
  const auto first = rig.hw->locked([](auto& r) { return r.writes.front(); });
  EXPECT_EQ(first.tctl_temp_c, 82u);

  // Cool again: after the relaxation the writes are spaced.
  rig.hw->steady = at_temp(40.0f, 5.0f);
  // Runs at most 60 one-second cycles, stopping once the mode leaves EmergencyCool; the ASSERT
  // below stops the test if the mode never relaxes.
  for (int i = 0; i < 60 && rig.core->state().mode == ThermalMode::EmergencyCool; ++i)
    rig.run_cycles(1);
  ASSERT_NE(rig.core->state().mode, ThermalMode::EmergencyCool);
  // Clearing here makes the count below cover only the six cycles after relaxation.
  rig.clear_calls();
  rig.run_cycles(6);
  EXPECT_EQ(count_calls(rig.calls(), "apply"), 3);  // 1 s cycles, 1.5 s spacing: every other one
}

// A warning returned by apply is logged as a HARDWARE event only when its text differs from the
// last one logged. A clean write in between resets that, so the same text is logged again.
TEST(DaemonCycle, AHardwareWarningIsLoggedOncePerDistinctText) {
  DaemonRig rig;
  rig.config.tuning.control_mode = ControlMode::LiveHardware;
  rig.config.algo.boot_grace_seconds = 5;
  rig.start();
  rig.hw->apply_warning = "Power plan elevation required: denied";
  rig.run_cycles(5, 2000);  // writes at t = 6, 8, 10
  auto hardware_events = [&] {
    int n = 0;
    for (const auto& l : rig.event_lines()) n += l.rfind("HARDWARE! ", 0) == 0;
    return n;
  };
  // Three writes that return the same text give a single event.
  EXPECT_EQ(hardware_events(), 1);
  rig.hw->apply_warning.reset();
  rig.run_cycles(1, 2000);  // a clean write
  rig.hw->apply_warning = "Power plan elevation required: denied";
  rig.run_cycles(2, 2000);
  // The clean write in between reset the last text, so the repeated warning is logged once more.
  EXPECT_EQ(hardware_events(), 2);
  rig.hw->apply_warning = "NVML unavailable: gone";
  rig.run_cycles(1, 2000);
  // A different text is logged on its first appearance.
  EXPECT_EQ(hardware_events(), 3);
  EXPECT_EQ(rig.event_lines().back(), "HARDWARE! NVML unavailable: gone");
}

// Steps the temperature through 70, 78, 85 and 96 °C for eight cycles each. The test checks four
// MODE events, warning-flagged only when the target is THERMAL CLAMP or EMERGENCY COOL, and the
// text of the 70 °C transition.
TEST(DaemonCycle, ModeEventsWarnOnlyForClampAndEmergency) {
  DaemonRig rig;
  rig.start();
  for (float t : {70.0f, 78.0f, 85.0f, 96.0f}) {
    rig.hw->steady = at_temp(t);
    rig.run_cycles(8);
  }
  int modes = 0;
  for (const EventLogEntry& e : rig.events()) {
    if (e.category != "MODE") continue;
    ++modes;
    const bool hot = e.message.find("-> THERMAL CLAMP") != std::string::npos ||
                     e.message.find("-> EMERGENCY COOL") != std::string::npos;
    EXPECT_EQ(e.warning, hot) << e.message;
  }
  EXPECT_EQ(modes, 4);
  EXPECT_EQ(
      rig.events().back().message.rfind("Transition COOL GLIDE -> SUSTAINED UV (CPU 70.0°C / ", 0),
      0u)
      << rig.events().back().message;
}

// With zero manual offsets, a SetManualTargets that changes only the CPU cap to 70 % must log no
// UNDERVOLT event. Asking for -30 mV then moves the offset by one 5 mV probe step, and that change
// is logged.
TEST(DaemonCycle, OnlyOffsetChangesLogUndervoltEvents) {
  DaemonRig rig;
  rig.config.tuning.policy = ThermalPolicy::ManualOverride;
  rig.config.tuning.manual_cpu_uv_mv = 0;
  rig.config.tuning.manual_gpu_uv_mv = 0;
  DaemonCore& core = rig.start();
  rig.run_cycles(3);
  core.handle(DaemonCommand{DaemonCommand::SetManualTargets{0, 70.0f, 0, 60.0f}});
  rig.run_cycles(3);
  EXPECT_EQ(rig.core->state().last_cpu_cap_pct, 70.0f);
  for (const auto& l : rig.event_lines()) EXPECT_NE(l.rfind("UNDERVOLT", 0), 0u) << l;

  // A deeper manual offset starts a 5 mV probe: the offset changes, the event follows.
  core.handle(DaemonCommand{DaemonCommand::SetManualTargets{-30, 70.0f, 0, 60.0f}});
  rig.run_cycles(1);
  EXPECT_EQ(rig.event_lines().back(),
            "UNDERVOLT: Target updated: CPU -5 mV (cap 70%) | GPU 0 mV (cap 60%)");
}

// In Live Hardware the first cycle starts a probe at -5 mV and saves the watchdog file once,
// stamped with the clock's unix time and marked not cleanly shut down. Ten more cycles with the
// probe unchanged save nothing, so saves follow changes rather than cycles.
TEST(DaemonCycle, AProbeChangeSavesTheWatchdogFile) {
  DaemonRig rig;
  rig.config.tuning.control_mode = ControlMode::LiveHardware;
  rig.config.tuning.policy = ThermalPolicy::ManualOverride;
  rig.start();
  rig.run_cycles(1);
  ASSERT_EQ(rig.saved.size(), 1u);
  EXPECT_EQ(rig.saved[0].cpu.pending_mv, -5);
  EXPECT_FALSE(rig.saved[0].clean_shutdown);  // begun in Live Hardware
  EXPECT_EQ(rig.saved[0].saved_at_unix, static_cast<std::uint64_t>(rig.clock.unix));
  rig.run_cycles(10);
  EXPECT_EQ(rig.saved.size(), 1u);  // the probe runs on without a change
}

// Checks the fields the daemon adds to the published sample: mode, CPU offsets, cap, safe floor,
// slope and throttle figure. The clock limit is cap_pct percent of max_mhz rounded to nearest; for
// example 80 / 100 * 4000 + 0.5 = 3200.5 gives 3200.
TEST(DaemonCycle, FillsTheDaemonsFieldsOfThePublishedSample) {
  DaemonRig rig;
  rig.config.tuning.policy = ThermalPolicy::ManualOverride;
  rig.config.tuning.manual_cpu_cap_pct = 80.0f;
  rig.start();
  rig.run_cycles(2);
  const SharedState s = snapshot_shared_state(rig.shared);
  const TelemetrySample& x = s.latest;
  EXPECT_EQ(x.thermal_mode, rig.core->state().mode);
  EXPECT_EQ(x.cpu.pending_mv, -5);
  EXPECT_EQ(x.cpu.offset_mv, -5);
  EXPECT_EQ(x.cpu.verified_stable_mv, 0);
  EXPECT_EQ(x.cpu.cap_pct, rig.core->state().last_cpu_cap_pct);
  EXPECT_EQ(x.cpu.safe_floor_mv, -110);
  EXPECT_EQ(x.cpu.max_mhz, 4000u);
  EXPECT_EQ(x.cpu.clock_limit_mhz,
            static_cast<std::uint32_t>(x.cpu.cap_pct / 100.0f * 4000.0f + 0.5f));
  EXPECT_EQ(x.gpu.max_mhz, 2000u);
  EXPECT_EQ(x.cpu_slope_c_per_s, rig.core->state().filter.cpu_slope_c_per_s);
  EXPECT_EQ(x.throttle_free_pct, rig.core->state().throttle_free_ema_pct);
  // The newest history entry must equal latest, and each of the two cycles must repaint once.
  EXPECT_EQ(s.history.back(), x);
  EXPECT_EQ(s.hardware.cpu_name, "Test CPU");
  EXPECT_EQ(s.algorithm.active_bucket, "Idle");
  EXPECT_EQ(s.algorithm.buckets.size(), 6u);
  EXPECT_EQ(s.algorithm.mode, rig.core->state().mode);
  EXPECT_EQ(rig.repaints, 2);
}

// Scripts 601 samples stamped 0 to 600. History keeps 600, so the sample stamped 0 is dropped,
// leaving 1 at the front and 600 at the back.
TEST(DaemonCycle, HistoryKeepsTheNewest600) {
  DaemonRig rig;
  rig.start();
  for (int i = 0; i < 601; ++i) {
    TelemetryReading s = test::quiet_sample();
    s.timestamp_ms = static_cast<std::uint64_t>(i);
    rig.hw->locked([&](auto& r) {
      r.samples.push_back(s);
      return 0;
    });
  }
  rig.run_cycles(601);
  const SharedState s = snapshot_shared_state(rig.shared);
  ASSERT_EQ(s.history.size(), 600u);
  EXPECT_EQ(s.history.front().timestamp_ms, 1u);
  EXPECT_EQ(s.history.back().timestamp_ms, 600u);
}

// After poison() the daemon keeps sampling, writing and repainting on every cycle. The shared
// state stays at its initial values, such as the "Detecting CPU..." placeholder.
TEST(DaemonCycle, APoisonedStatusStopsPublishingButNotControl) {
  DaemonRig rig;
  rig.config.tuning.control_mode = ControlMode::LiveHardware;
  rig.config.algo.boot_grace_seconds = 5;
  rig.start();
  rig.shared->poison();
  rig.run_cycles(8, 2000);
  EXPECT_EQ(rig.hw->sample_count(), 8);
  EXPECT_GT(count_calls(rig.calls(), "apply "), 0);
  EXPECT_EQ(rig.repaints, 8);
  const SharedState s = snapshot_shared_state(rig.shared);
  EXPECT_EQ(s.latest.cpu_name, "Detecting CPU...");  // the window shows the initial value
}

// A default RepaintHandle is empty, so cycles before fill signal nothing. After fill, the next
// single cycle repaints exactly once, so the earlier cycles are not replayed.
TEST(DaemonCycle, NoRepaintBeforeTheWindowFillsTheSlot) {
  DaemonRig rig;
  rig.repaint = RepaintHandle();
  rig.start();
  rig.run_cycles(2);
  int late = 0;
  ASSERT_TRUE(
      rig.repaint.fill(RepaintHandle::bound_to([&](WindowSignal) { ++late; }, std::nullopt)));
  rig.run_cycles(1);
  EXPECT_EQ(late, 1);
}

// A Simulation rig whose stock restore fails with `warning` and leaves the values applied.
void make_restore_fail(DaemonRig& rig, int poll_interval_ms, const char* warning) {
  // Simulation asks for stock on every cycle, and that request drives the restore attempts the
  // tests count; poll_interval_ms sets the first retry delay.
  rig.config.tuning.control_mode = ControlMode::Simulation;
  rig.config.algo.poll_interval_ms = poll_interval_ms;
  // The record starts as applied with a restore warning, and a failed restore keeps it applied, so
  // each attempt fails until the warning is cleared.
  rig.hw->locked([&](test::FakeHardwareRecord& r) {
    r.applied = true;
    r.restore_warning = warning;
    r.failed_restore_keeps_applied = true;
  });
}

// read wraps the lambda's result, and the leading * unwraps it to the note itself.
std::optional<std::string> retry_note(const DaemonRig& rig) {
  return *rig.shared->read([](const SharedState& s) { return s.hardware.stock_retry_note; });
}

// The first retry waits one poll interval and each later wait doubles: 1, 2, 4 and 8 s put
// attempts at seconds 1, 2, 4, 8 and 16. At second 17 the 16 s wait has 15 s left, which is what
// the note shows.
TEST(DaemonCycle, AStockRestoreThatKeepsFailingIsRetriedLessAndLessOften) {
  DaemonRig rig;
  make_restore_fail(rig, 1000, "GPU clock lock reset not run");
  rig.start();
  std::vector<int> attempts;
  for (int second = 1; second <= 20; ++second) {
    const int before = rig.hw->restore_count();
    rig.run_cycles(1);
    if (rig.hw->restore_count() > before) attempts.push_back(second);
    if (second == 17) {
      EXPECT_EQ(retry_note(rig),
                "Stock restore failed: GPU clock lock reset not run. Next attempt in 15 s.");
    }
  }
  EXPECT_EQ(attempts, (std::vector<int>{1, 2, 4, 8, 16}));
  // In Simulation a failed restore produces no HARDWARE event; the retry note is its only report.
  for (const std::string& line : rig.event_lines()) {
    EXPECT_NE(line.rfind("HARDWARE", 0), 0u) << "the Simulation call stays quiet: " << line;
  }

  rig.run_cycles(40, 60'000);  // the delay stops growing at five minutes
  const int before = rig.hw->restore_count();
  rig.run_cycles(10, 60'000);
  // With the delay held at 300 s, ten 60 s cycles span 600 s and see two attempts.
  EXPECT_EQ(rig.hw->restore_count() - before, 2);

  // Once the warning is gone, the next attempt within these six minutes succeeds, which removes
  // the note and clears applied.
  rig.hw->locked([](test::FakeHardwareRecord& r) { r.restore_warning.reset(); });
  rig.run_cycles(6, 60'000);
  EXPECT_EQ(retry_note(rig), std::nullopt);
  EXPECT_FALSE(rig.hw->locked([](const test::FakeHardwareRecord& r) { return r.applied; }));
}

// With a 5 s delay pending, a user's EmergencySafeStock restores without waiting. Its success
// clears the note by the next one-second cycle.
TEST(DaemonCycle, ARestoreTheUserAsksForEndsTheWaitWhenItWorks) {
  DaemonRig rig;
  make_restore_fail(rig, 5000, "ryzenadj.exe not found");  // the next attempt is 5 s away
  DaemonCore& core = rig.start();
  rig.run_cycles(1);
  ASSERT_TRUE(retry_note(rig).has_value());
  rig.hw->locked([](test::FakeHardwareRecord& r) { r.restore_warning.reset(); });
  core.handle(DaemonCommand{DaemonCommand::EmergencySafeStock{}});
  rig.run_cycles(1);
  EXPECT_EQ(retry_note(rig), std::nullopt);
}

// Switching to Live Hardware drops a pending stock retry along with its note.
TEST(DaemonCycle, LiveHardwareLeavesNoRestoreWaiting) {
  DaemonRig rig;
  make_restore_fail(rig, 5000, "ryzenadj.exe not found");
  DaemonCore& core = rig.start();
  rig.run_cycles(1);
  core.handle(DaemonCommand{DaemonCommand::SetControlMode{ControlMode::LiveHardware}});
  rig.run_cycles(1);
  EXPECT_EQ(retry_note(rig), std::nullopt);
}

}  // namespace
}  // namespace corvane

/*
 * Checks run_daemon_loop against ScriptedSource, a command source that returns scripted results
 * without blocking. Each recv_timeout is one wake-up: a Timeout runs one cycle, while a Value
 * starts a burst in which try_recv drains queued commands. The drain stops when try_recv reports
 * Timeout or Disconnected, and the burst is followed by one cycle unless a Shutdown was among the
 * commands. A closed channel ends the loop with a restore call. The tests read back the recorded
 * timeouts, sample and restore counts, calls and logged events.
 */
#include <gtest/gtest.h>

#include <deque>

#include "daemon/daemon_loop.h"
#include "daemon_test_support.h"

namespace corvane {
namespace {

using test::DaemonRig;

// A command source that never waits: each wait yields the next scripted outcome
// (a command, a time-out, or the channel closing once the script is used up).
struct ScriptedSource {
  // One scripted result of recv_timeout: the status and, for Value, the command.
  struct Step {
    RecvStatus status;
    std::optional<DaemonCommand> command;
  };
  std::deque<Step> waits;            // what each recv_timeout returns
  std::deque<DaemonCommand> queued;  // what try_recv drains after a command
  bool closed_after_queue = false;
  // Every timeout passed to recv_timeout, in call order, so the tests can see the poll interval
  // the loop used at each wait.
  std::vector<std::chrono::milliseconds> timeouts;

  RecvResult<DaemonCommand> recv_timeout(std::chrono::milliseconds timeout) {
    timeouts.push_back(timeout);
    // An exhausted script reports Disconnected, which ends run_daemon_loop, so every test
    // terminates.
    if (waits.empty()) return {RecvStatus::Disconnected, std::nullopt};
    Step s = std::move(waits.front());
    waits.pop_front();
    return {s.status, std::move(s.command)};
  }
  RecvResult<DaemonCommand> try_recv() {
    // closed_after_queue decides whether an emptied queue ends the burst with Timeout or as a
    // closed channel.
    if (queued.empty())
      return {closed_after_queue ? RecvStatus::Disconnected : RecvStatus::Timeout, std::nullopt};
    DaemonCommand c = std::move(queued.front());
    queued.pop_front();
    return {RecvStatus::Value, std::move(c)};
  }
};

DaemonCommand policy(ThermalPolicy p) { return DaemonCommand{DaemonCommand::SetPolicy{p}}; }

// The wait is the poll interval clamped to 500..5000 ms: 100 becomes 500, 60000 becomes 5000 and
// 1000 stays. The interval is read before every wait, so the 2500 set at the second wait appears
// at the third, which then closes the channel.
TEST(DaemonLoop, WaitsOneClampedPollIntervalReadBeforeEveryWait) {
  const std::pair<std::uint64_t, long long> cases[] = {{100, 500}, {60000, 5000}, {1000, 1000}};
  for (auto [configured, waited] : cases) {
    DaemonRig rig;
    rig.config.algo.poll_interval_ms = configured;
    DaemonCore& core = rig.start();
    ScriptedSource source;
    source.waits.push_back({RecvStatus::Timeout, std::nullopt});
    source.waits.push_back(
        {RecvStatus::Value, DaemonCommand{DaemonCommand::SetPollInterval{2500}}});
    run_daemon_loop(core, source);
    ASSERT_EQ(source.timeouts.size(), 3u);
    EXPECT_EQ(source.timeouts[0].count(), waited) << configured;
    EXPECT_EQ(source.timeouts[2].count(), 2500);  // the command's value, at the next wait
  }
}

// One Value plus nine queued commands are all handled in one wake-up, giving ten POLICY events.
// One cycle follows (one sample), then the second wait finds the script empty and the loop ends
// with a restore.
TEST(DaemonLoop, ABurstIsHandledInOneWakeUpFollowedByOneCycle) {
  DaemonRig rig;
  DaemonCore& core = rig.start();
  ScriptedSource source;
  source.waits.push_back({RecvStatus::Value, policy(ThermalPolicy::Conservative)});
  for (int i = 0; i < 9; ++i) source.queued.push_back(policy(ThermalPolicy::MaxCooling));
  EXPECT_EQ(run_daemon_loop(core, source), LoopEnd::ChannelClosed);
  EXPECT_EQ(rig.hw->sample_count(), 1);
  int policy_events = 0;
  for (const auto& l : rig.event_lines()) policy_events += l.rfind("POLICY", 0) == 0;
  EXPECT_EQ(policy_events, 10);
  EXPECT_EQ(source.timeouts.size(), 2u);  // one wake-up, then the closed channel
  EXPECT_EQ(rig.calls().back(), "restore");
}

// Shutdown stops the drain: the command before it is applied (the policy ends as MaxCooling), the
// one after it stays queued, and no cycle runs.
TEST(DaemonLoop, ShutdownInABurstEndsWithoutACycleOrTheCommandsBehindIt) {
  DaemonRig rig;
  DaemonCore& core = rig.start();
  ScriptedSource source;
  source.waits.push_back({RecvStatus::Value, policy(ThermalPolicy::Conservative)});
  source.queued.push_back(policy(ThermalPolicy::MaxCooling));
  source.queued.push_back(DaemonCommand{DaemonCommand::Shutdown{}});
  source.queued.push_back(policy(ThermalPolicy::AutoAdaptive));
  EXPECT_EQ(run_daemon_loop(core, source), LoopEnd::Shutdown);
  EXPECT_EQ(rig.hw->sample_count(), 0);
  EXPECT_EQ(source.queued.size(), 1u);
  EXPECT_EQ(core.config().tuning.policy, ThermalPolicy::MaxCooling);
  EXPECT_EQ(rig.event_lines().back(), "DAEMON: Clean shutdown & stock baseline verified.");
}

// try_recv reports Disconnected right after the first command, yet the burst still gets its cycle
// (sample, apply off) before the closing restore.
TEST(DaemonLoop, AChannelClosedDuringABurstStillGetsItsCycleThenRestores) {
  DaemonRig rig;
  DaemonCore& core = rig.start();
  ScriptedSource source;
  source.waits.push_back({RecvStatus::Value, policy(ThermalPolicy::Conservative)});
  source.closed_after_queue = true;
  EXPECT_EQ(run_daemon_loop(core, source), LoopEnd::ChannelClosed);
  EXPECT_EQ(rig.calls(), (std::vector<std::string>{"sample", "apply off", "restore"}));
}

// Four time-outs give four cycles, and the closed channel after them gives one restore.
TEST(DaemonLoop, TimeOutsRunCycles) {
  DaemonRig rig;
  DaemonCore& core = rig.start();
  ScriptedSource source;
  for (int i = 0; i < 4; ++i) source.waits.push_back({RecvStatus::Timeout, std::nullopt});
  run_daemon_loop(core, source);
  EXPECT_EQ(rig.hw->sample_count(), 4);
  EXPECT_EQ(rig.hw->restore_count(), 1);
}

}  // namespace
}  // namespace corvane

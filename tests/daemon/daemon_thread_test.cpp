// The real thread: what the loop does between wake-ups, seen from outside.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app/daemon_handle_link.h"
#include "daemon/daemon_startup.h"
#include "daemon/daemon_thread.h"
#include "support/fake_daemon_hardware.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;

// Polls `pred` once per millisecond for up to 20000 tries, then checks it one last time, so a
// threaded test waits only as long as the effect takes instead of sleeping for a fixed time.
template <class Pred>
bool eventually(Pred pred) {
  for (int i = 0; i < 20000; ++i) {
    if (pred()) return true;
    std::this_thread::sleep_for(1ms);
  }
  return pred();
}

// Holds both ends of the command channel: `spawn` moves the receiver into the thread, and the test
// keeps the sender. Resetting that sender closes the channel, which is how several tests end the
// loop.
struct ThreadRig {
  std::shared_ptr<test::FakeHardwareRecord> hw = std::make_shared<test::FakeHardwareRecord>();
  SharedStatus shared = make_shared_status(SharedState::initial());
  std::pair<Sender<DaemonCommand>, Receiver<DaemonCommand>> channel = make_channel<DaemonCommand>();
  // `log_lines` is filled from the daemon thread through `io.log_line`, so every read or write
  // goes through this mutex.
  std::mutex log_mutex;
  std::vector<std::string> log_lines;
  AppConfig config;

  ThreadRig() {
    hw->steady = test::quiet_sample();
    config.algo.poll_interval_ms = 5000;  // no cycle from a time-out while a test watches
  }
  // The daemon state is built from `config` when this is called, so config changes must come
  // before `spawn`. The receiver is moved out, so each rig can spawn only once.
  std::thread spawn() {
    DaemonIo io;
    io.save_watchdog = [](const WatchdogDiskState&) { return ok_status(); };
    io.log_line = [this](std::string_view line) {
      std::lock_guard lock(log_mutex);
      log_lines.emplace_back(line);
    };
    DaemonState state =
        DaemonState::create(config, test::test_hardware_info(), test::quiet_sample());
    return spawn_daemon_thread({std::make_unique<test::FakeDaemonHardware>(hw), std::move(state),
                                config, shared, std::move(channel.second), RepaintHandle(), io});
  }
  // A fatal assertion inside this helper returns only from the helper, so a failed send is
  // reported but the calling test keeps running.
  void send(DaemonCommand c) { ASSERT_TRUE(channel.first.send(std::move(c))); }
  EventLog events() const {
    return *shared->read([](const SharedState& s) { return s.events; });
  }
  // Counts entries whose category matches exactly, across the whole event log.
  int count(std::string_view category) const {
    int n = 0;
    for (const auto& e : events()) n += e.category == category;
    return n;
  }
};

DaemonCommand policy(ThermalPolicy p) { return DaemonCommand{DaemonCommand::SetPolicy{p}}; }

// threaded
TEST(DaemonThread, ABurstOfCommandsGivesOneCycle) {
  ThreadRig rig;
  // All ten commands wait in the channel before the thread starts, alternating Conservative (even
  // i) and MaxCooling (odd i). The loop's first wake-up therefore meets all of them at once.
  for (int i = 0; i < 10; ++i)
    rig.send(policy(i % 2 ? ThermalPolicy::MaxCooling : ThermalPolicy::Conservative));
  std::thread t = rig.spawn();
  ASSERT_TRUE(eventually([&] { return rig.hw->sample_count() >= 1; }));
  rig.channel.first.reset();  // every sender gone: the thread restores and ends
  t.join();
  // One sample means the whole burst was handled before a single cycle. The 5000 ms poll interval
  // keeps a time-out from adding a second cycle before the sender is reset.
  EXPECT_EQ(rig.hw->sample_count(), 1);
  EXPECT_EQ(rig.count("POLICY"), 10);
  EXPECT_EQ(rig.hw->restore_count(), 1);
}

TEST(DaemonThread, ShutdownInABurstEndsTheLoopWithoutACycle) {
  ThreadRig rig;
  rig.send(policy(ThermalPolicy::MaxCooling));
  // The Shutdown sits between two policies. The one before it is handled, giving one POLICY event,
  // and the one after it never is. A sample count of zero shows the loop ended without any cycle.
  rig.send(DaemonCommand{DaemonCommand::Shutdown{}});
  rig.send(policy(ThermalPolicy::Conservative));
  std::thread t = rig.spawn();
  t.join();
  EXPECT_EQ(rig.hw->sample_count(), 0);
  EXPECT_EQ(rig.count("POLICY"), 1);
  EXPECT_EQ(rig.events().front().message, "Clean shutdown & stock baseline verified.");
  EXPECT_FALSE(
      rig.channel.first.send(policy(ThermalPolicy::AutoAdaptive)));  // the receiver is gone
}

TEST(DaemonThread, DroppingEverySenderRestoresStockOnce) {
  ThreadRig rig;
  std::thread t = rig.spawn();
  rig.channel.first.reset();
  t.join();
  // With no commands sent, restoring stock is the only hardware call the thread makes.
  EXPECT_EQ(rig.hw->call_log(), std::vector<std::string>{"restore"});
  EXPECT_EQ(rig.hw->restore_count(), 1);
  EXPECT_TRUE(rig.hw->locked([](auto& r) { return r.destroyed; }));  // dropped with nothing applied
}

TEST(DaemonThread, AFailureInsideRestoresStockAndIsLoggedNotThrown) {
  ThreadRig rig;
  // The fake throws when sampled, so the call log below holds the failed sample and then the
  // restore.
  rig.hw->throw_on_sample = true;
  rig.send(policy(ThermalPolicy::MaxCooling));
  std::thread t = rig.spawn();
  t.join();
  const auto calls = rig.hw->call_log();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1], "restore");
  const EventLogEntry last = rig.events().front();
  EXPECT_EQ(last.category, "DAEMON");
  EXPECT_TRUE(last.warning);
  EXPECT_EQ(last.message,
            "Daemon stopped after an internal error (sensor exploded); stock values restored.");
  std::lock_guard lock(rig.log_mutex);
  // The error message is both published as the newest event and written as the only log line.
  EXPECT_EQ(rig.log_lines, std::vector<std::string>{last.message});
}

TEST(DaemonThread, LiveWritesAreRestoredWhenTheThreadEnds) {
  ThreadRig rig;
  // The setup is live hardware under manual override, with restore-on-exit turned off. Boot grace
  // is zero so the first cycle may write. The test shows the thread still leaves nothing applied
  // when it ends.
  rig.config.tuning.control_mode = ControlMode::LiveHardware;
  rig.config.tuning.policy = ThermalPolicy::ManualOverride;
  rig.config.system.restore_stock_on_exit = false;
  rig.config.algo.boot_grace_seconds = 0;
  rig.send(policy(ThermalPolicy::ManualOverride));
  std::thread t = rig.spawn();
  ASSERT_TRUE(eventually([&] { return rig.hw->locked([](auto& r) { return r.applied; }); }));
  rig.send(DaemonCommand{DaemonCommand::Shutdown{}});
  t.join();
  EXPECT_FALSE(rig.hw->locked([](auto& r) { return r.applied; }));
  EXPECT_EQ(rig.hw->restore_count(), 1);  // the shutdown's; nothing left for the drop
}

// The handle, through the whole start-up.
struct HandleRig {
  std::shared_ptr<test::FakeHardwareRecord> hw = std::make_shared<test::FakeHardwareRecord>();
  AppConfig config;
  HandleRig() { hw->steady = test::quiet_sample(); }
  DaemonHandle start() {
    DaemonIo io;
    // Start-up here finds an empty watchdog file read, every save succeeds and log lines are
    // dropped.
    io.read_watchdog = [] { return WatchdogFileRead{}; };
    io.save_watchdog = [](const WatchdogDiskState&) { return ok_status(); };
    io.save_config = [](const AppConfig&) { return ok_status(); };
    io.log_line = [](std::string_view) {};
    return start_daemon(config, std::make_unique<test::FakeDaemonHardware>(hw), RepaintHandle(),
                        io);
  }
};

// threaded
TEST(DaemonHandle, ReleasingTheHandleShutsTheDaemonDownAndWaits) {
  HandleRig rig;
  // Declared outside the inner scope, so the shared status can still be read after the handle is
  // gone.
  SharedStatus shared;
  {
    DaemonHandle handle = rig.start();
    shared = handle.shared();
    EXPECT_TRUE(handle.send(policy(ThermalPolicy::MaxCooling)));
    DaemonHandle moved = std::move(handle);  // the moved-from handle does nothing
    EXPECT_FALSE(handle.holds_thread());
    EXPECT_TRUE(moved.holds_thread());
  }
  // The hardware is destroyed once the scope closes, so releasing the moved-to handle stopped the
  // thread and waited for it.
  EXPECT_TRUE(rig.hw->locked([](auto& r) { return r.destroyed; }));
  const EventLog events = *shared->read([](const SharedState& s) { return s.events; });
  EXPECT_EQ(events.front().message, "Clean shutdown & stock baseline verified.");
  EXPECT_EQ(events.back().category, "DAEMON");  // the start-up line
}

TEST(DaemonHandle, ASecondShutdownRequestOnlySends) {
  HandleRig rig;
  DaemonHandle handle = rig.start();
  // Afterwards the handle holds no thread and the hardware has been dropped, so this call both
  // shuts the daemon down and joins it.
  request_daemon_shutdown(handle);
  EXPECT_FALSE(handle.holds_thread());
  EXPECT_TRUE(rig.hw->locked([](auto& r) { return r.destroyed; }));
  request_daemon_shutdown(handle);  // into a closed channel: returns at once
  EXPECT_FALSE(handle.send(policy(ThermalPolicy::MaxCooling)));
}

TEST(DaemonHandle, TheWindowsLinkShutsDownOnceAndThenOnlySends) {
  HandleRig rig;
  DaemonHandleLink link(rig.start());
  link.send(policy(ThermalPolicy::MaxCooling));
  link.request_shutdown();
  EXPECT_TRUE(rig.hw->locked([](auto& r) { return r.destroyed; }));
  link.request_shutdown();
  link.send(policy(ThermalPolicy::Conservative));  // dropped
  const EventLog events = *link.shared()->read([](const SharedState& s) { return s.events; });
  EXPECT_EQ(events.front().message, "Clean shutdown & stock baseline verified.");
  int policies = 0;
  // Exactly one match: the MaxCooling switch sent before shutdown. The Conservative policy sent
  // after it never reached the daemon.
  for (const EventLogEntry& e : events) policies += e.message == "Policy switched to MAX COOLING";
  EXPECT_EQ(policies, 1);
}

}  // namespace
}  // namespace corvane

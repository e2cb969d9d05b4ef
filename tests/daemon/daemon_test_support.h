#pragma once
// A daemon core on a fake clock, fake hardware and in-memory file hooks.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "algo/daemon_state.h"
#include "daemon/daemon_core.h"
#include "support/fake_clock.h"
#include "support/fake_daemon_hardware.h"

namespace corvane::test {

struct DaemonRig {
  FakeClock clock;
  std::shared_ptr<FakeHardwareRecord> hw = std::make_shared<FakeHardwareRecord>();
  std::vector<WatchdogDiskState> saved;
  Status watchdog_save_result;  // what every watchdog save returns
  std::vector<std::string> log_lines;
  // Every wait the core asked for between two save attempts; `on_sleep` runs after each.
  std::vector<std::chrono::milliseconds> sleeps;
  std::function<void()> on_sleep;
  SharedStatus shared = make_shared_status(SharedState::initial());
  RepaintHandle repaint;
  int repaints = 0;
  AppConfig config;
  // Set: the core is the daemon of a read-only instance, for this reason.
  std::optional<std::string> read_only;
  std::unique_ptr<DaemonCore> core;

  DaemonRig() {
    hw->steady = quiet_sample();
    repaint.fill(RepaintHandle::bound_to(
        [this](WindowSignal signal) { repaints += signal == WindowSignal::Repaint; },
        std::nullopt));
  }

  DaemonIo io() {
    DaemonIo io;
    io.clock = &clock;
    io.save_watchdog = [this](const WatchdogDiskState& image) {
      saved.push_back(image);
      return watchdog_save_result;
    };
    io.log_line = [this](std::string_view line) { log_lines.emplace_back(line); };
    io.sleep = [this](std::chrono::milliseconds pause) {
      sleeps.push_back(pause);
      if (on_sleep) on_sleep();
    };
    return read_only ? read_only_daemon_io(std::move(io),
                                           ReadOnlyInstance{*read_only, false, std::nullopt})
                     : io;
  }

  // Builds the core from `config` (as start-up would, from the first sample).
  DaemonCore& start() {
    const HardwareInfo info = test_hardware_info();
    DaemonState state = DaemonState::create(config, info, quiet_sample());
    return start_with(std::move(state));
  }
  DaemonCore& start_with(DaemonState state) {
    core = std::make_unique<DaemonCore>(std::make_unique<FakeDaemonHardware>(hw), std::move(state),
                                        config, shared, repaint, io());
    return *core;
  }

  // Cycles `count` times, `step_ms` apart (the first after `step_ms` too).
  void run_cycles(int count, std::int64_t step_ms = 1000) {
    for (int i = 0; i < count; ++i) {
      clock.advance_ms(step_ms);
      core->cycle();
    }
  }

  // Newest first, as the log keeps them.
  EventLog events() const {
    return *shared->read([](const SharedState& s) { return s.events; });
  }
  std::vector<std::string> event_lines() const {
    std::vector<std::string> out;
    const EventLog log = events();
    for (auto it = log.rbegin(); it != log.rend(); ++it) {
      out.push_back(it->category + (it->warning ? "! " : ": ") + it->message);
    }
    return out;  // oldest first
  }
  std::vector<std::string> calls() const { return hw->call_log(); }
  void clear_calls() {
    hw->locked([](FakeHardwareRecord& r) {
      r.calls.clear();
      r.writes.clear();
      return 0;
    });
  }
};

}  // namespace corvane::test

// Cost of the daemon's own work around a control decision: one whole cycle (sampling
// replaced by a scripted stand-in, decision, status, write gate, events, publishing into
// a full history and event log) with the predictor off and on; and the window's per-frame
// deep copy of a full shared status under the read lock.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "algo/daemon_state.h"
#include "daemon/daemon_core.h"
#include "daemon/daemon_hardware.h"
#include "daemon/shared_state.h"

namespace corvane {
namespace {

// A fixed, varied stream of readings (a small LCG keeps it identical on every run).
std::vector<TelemetryReading> sample_stream(std::size_t count) {
  std::vector<TelemetryReading> out;
  out.reserve(count);
  std::uint64_t s = 12345;
  auto next = [&](float lo, float hi) {
    s = s * 6364136223846793005ull + 1442695040888963407ull;
    return lo + (hi - lo) * static_cast<float>(s >> 40) / 16777216.0f;
  };
  for (std::size_t i = 0; i < count; ++i) {
    TelemetryReading x;
    x.time_label = "12:34:56";
    x.cpu_name = "AMD Ryzen 9 7940HS w/ Radeon 780M Graphics";
    x.gpu_name = "NVIDIA GeForce RTX 4070 Laptop GPU";
    x.gpu_throttle_reasons = "None";
    x.cpu_temp_c = next(55.0f, 95.0f);
    x.cpu_load_pct = next(0.0f, 100.0f);
    x.cpu_mhz = 3000;
    x.cpu_max_mhz = 5200;
    x.gpu_present = true;
    x.gpu_temp_c = next(50.0f, 88.0f);
    x.gpu_load_pct = next(0.0f, 100.0f);
    x.gpu_power_w = next(20.0f, 120.0f);
    x.gpu_power_limit_w = 115.0f;
    x.gpu_max_mhz = 2100;
    x.cpu_throttling = next(0.0f, 1.0f) < 0.02f;
    out.push_back(x);
  }
  return out;
}

// Sampling replaced by a walk through the stream; writes accepted silently.
class StreamHardware final : public DaemonHardware {
 public:
  explicit StreamHardware(const std::vector<TelemetryReading>& samples) : samples_(samples) {
    info_.cpu_name = samples.front().cpu_name;
    info_.gpu_name = samples.front().gpu_name;
    info_.cpu_max_mhz = 5200;
    info_.gpu_max_mhz = 2100;
  }
  TelemetryReading read_telemetry() override { return samples_[next_++ % samples_.size()]; }
  std::optional<std::string> apply(const HardwareWrite&) override { return std::nullopt; }
  std::optional<std::string> restore_stock() override { return std::nullopt; }
  std::optional<std::string> set_ryzenadj(bool, const std::string&) override {
    return std::nullopt;
  }
  const HardwareInfo& info() const override { return info_; }
  bool boot_recovery_forced_simulation() const override { return false; }
  Status release_recovery_marker() override { return ok_status(); }
  bool read_snapshot_again() override { return false; }
  bool snapshot_unread() const override { return false; }

 private:
  const std::vector<TelemetryReading>& samples_;
  std::size_t next_ = 0;
  HardwareInfo info_;
};

// A clock that moves one second per reading of the monotonic time (one per cycle).
class SteppingClock final : public Clock {
 public:
  Instant now() const override { return t_ += std::chrono::seconds(1); }
  std::int64_t unix_seconds() const override { return 1'700'000'000; }
  LocalDateTime local_now() const override { return {2026, 1, 1, 12, 0, 0}; }

 private:
  mutable Instant t_{};
};

struct Setup {
  std::vector<TelemetryReading> samples = sample_stream(1024);
  SteppingClock clock;
  SharedStatus shared = make_shared_status(SharedState::initial());
  std::unique_ptr<DaemonCore> core;

  explicit Setup(bool neural) {
    AppConfig config;
    config.algo.experimental_neural_enabled = neural;
    config.tuning.control_mode = ControlMode::LiveHardware;
    config.algo.boot_grace_seconds = 5;
    auto hardware = std::make_unique<StreamHardware>(samples);
    DaemonState state = DaemonState::create(config, hardware->info(), samples.front());
    DaemonIo io;
    io.clock = &clock;
    io.save_watchdog = [](const WatchdogDiskState&) { return ok_status(); };
    core = std::make_unique<DaemonCore>(std::move(hardware), std::move(state), config, shared,
                                        RepaintHandle(), std::move(io));
    // Warm up: a full history, a full event log, the learning curve full.
    for (int i = 0; i < 700; ++i) core->cycle();
    for (std::size_t i = 0; i < kEventLogCapacity; ++i)
      push_event(shared, "MODE", "warm-up entry of a typical length for the log", false, clock);
  }
};

void BM_DaemonCycle(benchmark::State& bench, bool neural) {
  Setup setup(neural);
  for (auto _ : bench) setup.core->cycle();
  const SharedState s = snapshot_shared_state(setup.shared);
  bench.counters["history"] = static_cast<double>(s.history.size());
  bench.counters["events"] = static_cast<double>(s.events.size());
}
BENCHMARK_CAPTURE(BM_DaemonCycle, predictor_off, false);
BENCHMARK_CAPTURE(BM_DaemonCycle, predictor_on, true);

void BM_WindowSnapshotOfFullStatus(benchmark::State& bench) {
  Setup setup(true);
  for (auto _ : bench) {
    SharedState copy = snapshot_shared_state(setup.shared);
    benchmark::DoNotOptimize(copy);
  }
}
BENCHMARK(BM_WindowSnapshotOfFullStatus);

// The window's per-frame copy into the copy it keeps.
void BM_WindowSnapshotIntoKeptCopy(benchmark::State& bench) {
  Setup setup(true);
  SharedState copy;
  snapshot_shared_state_into(setup.shared, copy);
  for (auto _ : bench) {
    snapshot_shared_state_into(setup.shared, copy);
    benchmark::DoNotOptimize(copy);
  }
}
BENCHMARK(BM_WindowSnapshotIntoKeptCopy);

}  // namespace
}  // namespace corvane

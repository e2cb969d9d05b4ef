// Cost of one control decision (filter, load bucket, predictor, thermal mode, bandit
// window, policy targets, watchdog probe steps, offset-cap coupling) on the daemon
// thread: with the predictor off, on in steady state (about one sample trained per
// step), and in its worst case, when all 128 stored samples fall due in one step.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "algo/daemon_state.h"
#include "algo/decision_step.h"
#include "config/app_config.h"
#include "hardware/hardware_info.h"
#include "hardware/telemetry_reading.h"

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
    x.cpu_temp_c = next(55.0f, 95.0f);
    x.cpu_load_pct = next(0.0f, 100.0f);
    x.cpu_mhz = 3000;
    x.gpu_present = true;
    x.gpu_temp_c = next(50.0f, 88.0f);
    x.gpu_load_pct = next(0.0f, 100.0f);
    x.gpu_power_w = next(20.0f, 120.0f);
    x.gpu_power_limit_w = 115.0f;
    x.cpu_throttling = next(0.0f, 1.0f) < 0.02f;
    out.push_back(x);
  }
  return out;
}

struct Setup {
  AppConfig config;
  DaemonState state;
  std::vector<TelemetryReading> samples = sample_stream(1024);

  explicit Setup(bool neural) : state(make(neural)) {
    config.algo.experimental_neural_enabled = neural;
    config.tuning.control_mode = ControlMode::LiveHardware;
    // Warm up: the learning curve full, every bucket and text seen.
    for (std::size_t i = 0; i < 600; ++i)
      run_decision_step(state, config, samples[i % samples.size()], 1.0f);
  }
  static DaemonState make(bool neural) {
    AppConfig c;
    c.algo.experimental_neural_enabled = neural;
    return DaemonState::create(c, HardwareInfo{}, TelemetryReading{});
  }
};

void BM_DecisionStepPredictorOff(benchmark::State& bench) {
  Setup setup(false);
  std::size_t i = 0;
  for (auto _ : bench) {
    DecisionStep d = run_decision_step(setup.state, setup.config, setup.samples[i++ % 1024], 1.0f);
    benchmark::DoNotOptimize(d);
  }
}
BENCHMARK(BM_DecisionStepPredictorOff);

void BM_DecisionStepPredictorOn(benchmark::State& bench) {
  Setup setup(true);
  std::size_t i = 0;
  for (auto _ : bench) {
    DecisionStep d = run_decision_step(setup.state, setup.config, setup.samples[i++ % 1024], 1.0f);
    benchmark::DoNotOptimize(d);
  }
}
BENCHMARK(BM_DecisionStepPredictorOn);

void BM_DecisionStepPredictorWorstCase(benchmark::State& bench) {
  Setup setup(true);
  // Fill the store with 128 samples 0.1 s apart, then move the predictor's clock on so
  // that every one of them is due (15 .. 45 s old) at the next step.
  for (std::size_t i = 0; i < 128; ++i)
    run_decision_step(setup.state, setup.config, setup.samples[i], 0.1f);
  setup.state.predictor.clock_s += 20.0;
  const DaemonState prepared = setup.state;
  const std::uint64_t trained_before = prepared.predictor.samples_trained;
  std::uint64_t trained = 0;
  for (auto _ : bench) {
    bench.PauseTiming();
    setup.state = prepared;
    bench.ResumeTiming();
    DecisionStep d = run_decision_step(setup.state, setup.config, setup.samples[200], 1.0f);
    benchmark::DoNotOptimize(d);
    trained = setup.state.predictor.samples_trained - trained_before;
  }
  bench.counters["trained_per_step"] = static_cast<double>(trained);
}
BENCHMARK(BM_DecisionStepPredictorWorstCase);

}  // namespace
}  // namespace corvane

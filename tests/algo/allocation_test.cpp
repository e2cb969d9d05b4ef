// Steady-state control steps must not touch the heap.
#include <gtest/gtest.h>

#include "algo/daemon_state.h"
#include "algo/decision_step.h"
#include "algo_test_support.h"
#include "config/app_config.h"
#include "hardware/telemetry_reading.h"
#include "support/allocation_counter.h"

namespace corvane {
namespace {

TEST(DecisionStepAllocations, SteadyStateStepsDoNotAllocate) {
  if (!test::AllocationCounter::available()) {
    GTEST_SKIP() << "allocation counting is off under sanitizers";
  }
  AppConfig config;
  config.algo.experimental_neural_enabled = true;
  config.tuning.control_mode = ControlMode::LiveHardware;
  DaemonState s = test::fresh_state(config);
  test::Rng rng(7);
  auto next_sample = [&] {
    TelemetryReading x;
    x.cpu_temp_c = rng.uniform(55.0f, 96.0f);
    x.cpu_load_pct = rng.uniform(0.0f, 100.0f);
    x.cpu_mhz = 3000;
    x.gpu_present = true;
    x.gpu_temp_c = rng.uniform(50.0f, 90.0f);
    x.gpu_load_pct = rng.uniform(0.0f, 100.0f);
    x.cpu_throttling = rng.chance(0.03);
    return x;
  };
  // Warm up until the learning curve is full and every text has been written once.
  for (int i = 0; i < 400; ++i) run_decision_step(s, config, next_sample(), 1.0f);
  ASSERT_EQ(s.predictor.mae_history.size(), kMaeHistoryCapacity);

  {
    test::AllocationCounter live;
    ::operator delete(::operator new(16));  // the counter is live: this one counts
    ASSERT_EQ(live.count(), 1);
  }
  test::AllocationCounter counter;
  for (int i = 0; i < 500; ++i) run_decision_step(s, config, next_sample(), 1.0f);
  EXPECT_EQ(counter.count(), 0);
}

}  // namespace
}  // namespace corvane

// Steady-state control steps must not touch the heap. This file counts every global
// allocation while a flag is set. Sanitizer builds keep their own allocator hooks, so
// the check runs only in the plain native and Windows builds.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "algo/daemon_state.h"
#include "algo/decision_step.h"
#include "algo_test_support.h"
#include "config/app_config.h"
#include "hardware/telemetry_sample.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define CORVANE_COUNT_ALLOCATIONS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define CORVANE_COUNT_ALLOCATIONS 0
#endif
#endif
#ifndef CORVANE_COUNT_ALLOCATIONS
#define CORVANE_COUNT_ALLOCATIONS 1
#endif

namespace {
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};
}  // namespace

#if CORVANE_COUNT_ALLOCATIONS
void* operator new(std::size_t size) {
  if (g_counting.load(std::memory_order_relaxed))
    g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
// These replace the global pair together, so malloc and free do match.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
#endif

namespace corvane {
namespace {

TEST(DecisionStepAllocations, SteadyStateStepsDoNotAllocate) {
#if !CORVANE_COUNT_ALLOCATIONS
  GTEST_SKIP() << "allocation counting is off under sanitizers";
#else
  AppConfig config;
  config.algo.experimental_neural_enabled = true;
  config.tuning.control_mode = ControlMode::LiveHardware;
  DaemonState s = test::fresh_state(config);
  test::Rng rng(7);
  auto next_sample = [&] {
    TelemetrySample x;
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

  g_allocations = 0;
  g_counting = true;
  ::operator delete(::operator new(16));  // the counter is live: this one counts
  ASSERT_EQ(g_allocations.load(), 1);
  g_allocations = 0;
  for (int i = 0; i < 500; ++i) run_decision_step(s, config, next_sample(), 1.0f);
  g_counting = false;
  EXPECT_EQ(g_allocations.load(), 0);
#endif
}

}  // namespace
}  // namespace corvane

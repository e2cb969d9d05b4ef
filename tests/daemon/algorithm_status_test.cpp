/*
 * Tests the status built for display from the daemon state and one decision step, and publishing
 * it into the shared status. A safe-mode lock on the CPU domain prefixes the decision with the
 * lock and its fault count, reports the larger fault count of the two domains (3 over 1) and shows
 * no CPU probe progress. Publishing into a poisoned shared status returns false.
 */
#include <gtest/gtest.h>

#include "algo/daemon_state.h"
#include "algo/decision_step.h"
#include "config/app_config.h"
#include "daemon/algorithm_status.h"
#include "daemon/shared_state.h"
#include "support/fake_daemon_hardware.h"

namespace corvane {
namespace {

TEST(AlgorithmStatus, InitialValueIsEmpty) {
  const AlgorithmStatus s = SharedState::initial().algorithm;
  EXPECT_EQ(s, AlgorithmStatus{});
  EXPECT_TRUE(s.decision.empty());
  EXPECT_TRUE(s.buckets.empty());
  EXPECT_EQ(s.mode, ThermalMode::CoolGlide);
}

TEST(AlgorithmStatus, ALockedDomainPrefixesTheDecisionAndStopsItsProgress) {
  AppConfig config;
  config.algo.experimental_neural_enabled = true;
  DaemonState state = DaemonState::create(config, test::test_hardware_info(), test::quiet_sample());
  state.cpu_domain.safe_mode_locked = true;
  state.cpu_domain.consecutive_faults = 3;
  state.gpu_domain.consecutive_faults = 1;
  // One decision step on a quiet sample, run on a locked state, supplies the step that
  // build_algorithm_status combines with that state.
  const DecisionStep step = run_decision_step(state, config, test::quiet_sample(), 1.0f);
  const AlgorithmStatus s = build_algorithm_status(state, step);
  EXPECT_EQ(s.decision,
            "SAFE MODE LOCKED (0 mV stock after 3 consecutive faults) — " + state.decision);
  EXPECT_TRUE(s.safe_mode_locked);
  EXPECT_EQ(s.max_consecutive_faults, 3u);
  EXPECT_EQ(s.cpu_probe_progress, 0.0f);
  EXPECT_EQ(s.active_bucket, "Idle");
  ASSERT_EQ(s.buckets.size(), 6u);
  EXPECT_EQ(s.buckets[5].name, "Combined Full Load");
  EXPECT_TRUE(s.neural_enabled);
  EXPECT_EQ(s.weight_norm, state.predictor.weight_norm());
  EXPECT_EQ(s.mode, state.mode);

  // With the lock cleared, the same state and step give the plain decision text with no prefix.
  state.cpu_domain.safe_mode_locked = false;
  EXPECT_EQ(build_algorithm_status(state, step).decision, state.decision);
}

TEST(SharedStatus, PublishingIntoAPoisonedLockDoesNothing) {
  auto status = make_shared_status(SharedState::initial());
  EXPECT_TRUE(publish_cycle(status, test::quiet_published_sample(), test::test_hardware_info(),
                            AlgorithmStatus{}));
  // One successful publish adds exactly one history entry.
  EXPECT_EQ(snapshot_shared_state(status).history.size(), 1u);
  status->poison();
  EXPECT_FALSE(publish_cycle(status, test::quiet_published_sample(), test::test_hardware_info(),
                             AlgorithmStatus{}));
  EXPECT_EQ(snapshot_shared_state(status).latest.cpu_name, "Detecting CPU...");
}

}  // namespace
}  // namespace corvane

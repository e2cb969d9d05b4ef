/*
 * Checks the controller state that start-up builds, how its base clocks are chosen, and its two
 * reset operations. reset_learned_model clears the bandit, the mode, the reward window and the
 * predictor, but keeps the filter, the watchdog domains and the last applied offsets.
 * unlock_safe_mode clears both domains.
 */
#include <gtest/gtest.h>

#include "algo/daemon_state.h"
#include "algo_test_support.h"
#include "config/app_config.h"
#include "hardware/hardware_info.h"
#include "hardware/telemetry_reading.h"

namespace corvane {
namespace {

TEST(DaemonState, InitialValue) {
  AppConfig config;
  // The CPU floor of -200 lies beyond -150, so the cpu_domain check below shows it clipped to
  // -150. The GPU's -90 passes as given.
  config.tuning.cpu_safe_floor_mv = -200;
  config.tuning.gpu_safe_floor_mv = -90;
  config.tuning.policy = ThermalPolicy::MaxCooling;
  config.algo.experimental_neural_enabled = true;
  const DaemonState s = test::fresh_state(config);
  EXPECT_EQ(s.decision, "Initialized in CoolGlide");
  EXPECT_GE(s.decision.capacity(), 200u);
  EXPECT_EQ(s.mode_dwell_s, 0.0f);
  EXPECT_EQ(s.mode, ThermalMode::CoolGlide);
  EXPECT_EQ(s.arms, kBanditArms);
  for (const BucketStats& b : s.arm_stats) {
    for (const ArmStats& a : b) EXPECT_EQ(a, (ArmStats{0, 0.0f, 0.0f, 100.0f, 0.0f}));
  }
  EXPECT_EQ(s.current_arm, CurrentArms{});
  EXPECT_EQ(s.total_pulls, 0u);
  EXPECT_EQ(s.cpu_domain, DomainWatchdogState::fresh("CPU", -150));
  EXPECT_EQ(s.gpu_domain, DomainWatchdogState::fresh("GPU", -90));
  EXPECT_TRUE(s.predictor.enabled);
  EXPECT_EQ(s.filter, ThermalFilter{});
  EXPECT_EQ(s.window_arm, 0u);
  EXPECT_EQ(s.reward_window, RewardWindow{});
  EXPECT_EQ(s.wall_clock_unix, 0u);
  EXPECT_EQ(s.profile, policy_profile(ThermalPolicy::MaxCooling));
  // With an empty HardwareInfo and an empty first reading, the base clocks come out as 3200 MHz
  // for the CPU and 1800 MHz for the GPU.
  EXPECT_EQ(s.cpu_base_mhz, 3200u);
  EXPECT_EQ(s.gpu_max_mhz, 1800u);
  EXPECT_EQ(s.last_cpu_offset_mv, 0);
  EXPECT_EQ(s.last_cpu_cap_pct, 100.0f);
  EXPECT_EQ(s.last_gpu_offset_mv, 0);
  EXPECT_EQ(s.last_gpu_cap_pct, 100.0f);
  EXPECT_EQ(s.throttle_free_ema_pct, 100.0f);
  EXPECT_TRUE(s.neural_switch_seen);
}

TEST(DaemonState, BaseClocksAreTheLargestKnown) {
  struct Case {
    // In every row the expected clock is the largest of three values: the hardware value, the
    // first reading's value, and 3200 MHz (CPU) or 1800 MHz (GPU). So 2000 and 2500 give 3200, and
    // 900 and 1000 give 1800.
    std::uint32_t hw_cpu, sample_cpu, hw_gpu, sample_gpu, want_cpu, want_gpu;
  } cases[] = {
      {4700, 3900, 2100, 0, 4700, 2100},
      {0, 4200, 0, 1950, 4200, 1950},
      {2000, 2500, 900, 1000, 3200, 1800},
  };
  for (const Case& c : cases) {
    HardwareInfo hw;
    hw.cpu_max_mhz = c.hw_cpu;
    hw.gpu_max_mhz = c.hw_gpu;
    TelemetryReading first;
    first.cpu_max_mhz = c.sample_cpu;
    first.gpu_max_mhz = c.sample_gpu;
    const DaemonState s = DaemonState::create(AppConfig{}, hw, first);
    EXPECT_EQ(s.cpu_base_mhz, c.want_cpu);
    EXPECT_EQ(s.gpu_max_mhz, c.want_gpu);
  }
}

TEST(DaemonState, ResetLearnedModelKeepsFilterDomainsAndSwitch) {
  AppConfig config;
  config.algo.experimental_neural_enabled = true;
  DaemonState s = test::fresh_state(config);
  s.arm_stats[2][4].pulls = 7;
  s.current_arm[2] = 4;
  s.total_pulls = 7;
  s.mode = ThermalMode::ThermalClamp;
  s.mode_dwell_s = 12.0f;
  s.window_arm = 4;
  s.reward_window = {100.0, 50.0, 3.0f, 1.0f, 3, WorkloadClass::GamingMixed};
  // Thirty predictor steps on one constant input leave samples_trained above zero, so the reset
  // below has training to clear.
  for (int i = 0; i < 30; ++i)
    predictor_step(s.predictor, {1.0f, {}, 60.0f, 50.0f, false, 0.2f, 0.0f});
  ASSERT_GT(s.predictor.samples_trained, 0u);
  s.filter.initialized = true;
  s.filter.cpu_temp_ema_c = 77.0f;
  s.cpu_domain.verified_stable_mv = -35;
  s.last_cpu_offset_mv = -35;

  s.reset_learned_model();

  const DaemonState fresh = test::fresh_state(config);
  EXPECT_EQ(s.arm_stats, fresh.arm_stats);
  EXPECT_EQ(s.current_arm, CurrentArms{});
  EXPECT_EQ(s.total_pulls, 0u);
  EXPECT_EQ(s.mode, ThermalMode::CoolGlide);
  EXPECT_EQ(s.mode_dwell_s, 0.0f);
  EXPECT_EQ(s.decision, "Controller reset to CoolGlide");
  EXPECT_EQ(s.window_arm, 0u);
  EXPECT_EQ(s.reward_window, RewardWindow{});
  EXPECT_TRUE(s.predictor.enabled);
  EXPECT_EQ(s.predictor.samples_trained, 0u);
  EXPECT_TRUE(s.predictor.samples.empty());
  EXPECT_TRUE(s.predictor.mae_history.empty());
  // The weights are compared exactly with those of a new state built from the same configuration,
  // so the reset must set them up the same way create does.
  EXPECT_EQ(s.predictor.w1, fresh.predictor.w1);  // exactly the weights of a fresh start
  EXPECT_EQ(s.predictor.w2, fresh.predictor.w2);
  EXPECT_EQ(s.predictor.cpu_mae_c, 5.0f);
  // The smoothed temperature, the verified offset and the last applied offset set above all
  // survive the reset.
  EXPECT_EQ(s.filter.cpu_temp_ema_c, 77.0f);
  EXPECT_EQ(s.cpu_domain.verified_stable_mv, -35);
  EXPECT_EQ(s.last_cpu_offset_mv, -35);
}

TEST(DaemonState, UnlockBothDomains) {
  DaemonState s = test::fresh_state();
  s.cpu_domain.safe_mode_locked = true;
  s.cpu_domain.consecutive_faults = 3;
  s.gpu_domain.consecutive_faults = 1;
  s.unlock_safe_mode();
  EXPECT_FALSE(s.cpu_domain.safe_mode_locked);
  EXPECT_EQ(s.cpu_domain.consecutive_faults, 0u);
  EXPECT_EQ(s.gpu_domain.consecutive_faults, 0u);
  // The GPU domain records UnlockedByUser as its last reason, although only its fault count was
  // set.
  EXPECT_EQ(s.gpu_domain.last_reason, (CanaryReason{CanaryReason::UnlockedByUser{}}));
}

}  // namespace
}  // namespace corvane

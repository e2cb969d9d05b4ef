/*
 * Drives run_decision_step end to end from freshly created states. The cases cover idle and hot
 * telemetry, the Conservative, MaxCooling and manual policies, the neural switch, a reading
 * without a GPU, determinism, and 40 random configurations whose safety limits are checked on
 * every step. Each step changes the DaemonState passed in, so the assertions depend on the count
 * and order of the calls before them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "algo/daemon_state.h"
#include "algo/decision_step.h"
#include "algo_test_support.h"
#include "config/app_config.h"
#include "core/numeric.h"
#include "hardware/telemetry_reading.h"

namespace corvane {
namespace {

constexpr float kNan = std::numeric_limits<float>::quiet_NaN();

// Builds a reading with a fixed 3000 MHz CPU clock. The GPU fields are filled, but gpu_present
// stays false unless asked for, and the throttle flags keep their defaults.
TelemetryReading sample(float cpu_c, float cpu_load, bool gpu = false, float gpu_c = 50.0f,
                        float gpu_load = 0.0f) {
  TelemetryReading s;
  s.cpu_temp_c = cpu_c;
  s.cpu_load_pct = cpu_load;
  s.cpu_mhz = 3000;
  s.gpu_present = gpu;
  s.gpu_temp_c = gpu_c;
  s.gpu_load_pct = gpu_load;
  return s;
}

TEST(DecisionStep, CoolIdleMachineStaysStock) {
  AppConfig config;
  DaemonState s = test::fresh_state(config);
  // At 45 deg C and 5 % load, every step is classed as Idle and keeps the stock offset and cap, so
  // the clock limits equal the default base clocks.
  for (int i = 0; i < 30; ++i) {
    const DecisionStep d = run_decision_step(s, config, sample(45.0f, 5.0f), 1.0f);
    EXPECT_EQ(d.bucket, WorkloadClass::Idle);
    EXPECT_EQ(d.cpu, (CoupledTarget{0, 100.0f}));
    EXPECT_EQ(d.gpu, (CoupledTarget{0, 100.0f}));
    EXPECT_FALSE(d.watchdog_changed());
    EXPECT_EQ(d.cpu_clock_limit_mhz, 3200u);
    EXPECT_EQ(d.gpu_clock_limit_mhz, 1800u);
  }
  EXPECT_EQ(s.mode, ThermalMode::CoolGlide);
  // Cool and fast, stock earns 0.25 + 0.9375 per window, more than any untried arm's
  // 0.995: three windows, all credited to stock, and the bandit stays there.
  EXPECT_EQ(s.arm_stats[0][0].pulls, 3u);
  // 0.9375 is the reading's 3000 MHz over the 3200 MHz base. Three equal windows leave the blended
  // reward at the first window's value.
  EXPECT_FLOAT_EQ(s.arm_stats[0][0].reward, 1.1875f);
  EXPECT_EQ(s.current_arm[0], 0u);
}

TEST(DecisionStep, ConservativePolicyProbesInFiveMillivoltSteps) {
  AppConfig config;
  config.tuning.policy = ThermalPolicy::Conservative;
  config.tuning.control_mode = ControlMode::LiveHardware;
  DaemonState s = test::fresh_state(config);
  const DecisionStep first = run_decision_step(s, config, sample(45.0f, 5.0f), 1.0f);
  // COOL GLIDE wants -15 / 100; the watchdog allows -5 first.
  EXPECT_EQ(first.targets.cpu_offset_mv, -15);
  EXPECT_EQ(first.cpu_probe, (ProbeResult{-5, true}));
  EXPECT_TRUE(first.watchdog_changed());
  EXPECT_EQ(first.cpu, (CoupledTarget{-5, 100.0f}));
  EXPECT_EQ(s.last_cpu_offset_mv, -5);
  EXPECT_TRUE(s.cpu_domain.dirty_boot_flag);
  EXPECT_EQ(s.profile, policy_profile(ThermalPolicy::Conservative));
  // The previous offset feeds the next cycle's feature x6.
  const DecisionStep second = run_decision_step(s, config, sample(45.0f, 5.0f), 1.0f);
  // x6 is the previous applied CPU offset of -5 mV, taken as a magnitude over 150: 5 / 150.
  EXPECT_FLOAT_EQ(second.features[6], 5.0f / 150.0f);
  EXPECT_FALSE(second.watchdog_changed());
}

TEST(DecisionStep, HeatEscalatesAndClampsWithTheCapFloor) {
  AppConfig config;
  config.tuning.policy = ThermalPolicy::MaxCooling;
  config.tuning.cpu_min_clock_cap_pct = 70.0f;
  DaemonState s = test::fresh_state(config);
  s.cpu_domain.verified_stable_mv = -95;  // as if validated long ago
  DecisionStep d;
  // Ten one-second steps at 88 deg C and 90 % load reach ThermalClamp; only the last step's result
  // is kept.
  for (int i = 0; i < 10; ++i) d = run_decision_step(s, config, sample(88.0f, 90.0f), 1.0f);
  EXPECT_EQ(s.mode, ThermalMode::ThermalClamp);
  EXPECT_EQ(d.bucket, WorkloadClass::CpuHeavy);
  EXPECT_EQ(d.targets.cpu_offset_mv, -95);
  // Knee -30, gain 3: the implied cap of -95 would be 80.5; the severity cap
  // 82 - 0.6 x 12 = 74.8 stays above the 70 % floor.
  EXPECT_EQ(d.cpu.offset_mv, -95);
  EXPECT_NEAR(d.cpu.cap_pct, 82.0f - d.mode.cpu_severity * 12.0f, 1e-4f);
  EXPECT_GE(d.cpu.cap_pct, 70.0f);
  EXPECT_EQ(d.cpu_clock_limit_mhz, num::round_u32(d.cpu.cap_pct / 100.0f * 3200.0f));

  // At 95 deg C the state moves to EmergencyCool. The requested offset becomes -25 and the cap
  // drops to the 70 % floor set above.
  const DecisionStep hot = run_decision_step(s, config, sample(95.0f, 90.0f), 1.0f);
  EXPECT_EQ(s.mode, ThermalMode::EmergencyCool);
  EXPECT_EQ(hot.targets.cpu_offset_mv, -25);
  EXPECT_EQ(hot.cpu, (CoupledTarget{-25, 70.0f}));
}

TEST(DecisionStep, NeuralSwitchFollowsTheConfiguration) {
  AppConfig config;
  DaemonState s = test::fresh_state(config);
  run_decision_step(s, config, sample(50.0f, 20.0f), 1.0f);
  EXPECT_FALSE(s.predictor.enabled);
  EXPECT_EQ(s.predictor.clock_s, 0.0);
  config.algo.experimental_neural_enabled = true;
  run_decision_step(s, config, sample(50.0f, 20.0f), 1.0f);
  EXPECT_TRUE(s.predictor.enabled);
  EXPECT_TRUE(s.neural_switch_seen);
  // After one enabled step, the predictor's clock has moved by the step's 1 s and it holds one
  // sample.
  EXPECT_EQ(s.predictor.clock_s, 1.0);
  EXPECT_EQ(s.predictor.samples.size(), 1u);
  // A direct switch-off (the command) holds while the configuration does not change.
  s.predictor.enabled = false;
  run_decision_step(s, config, sample(50.0f, 20.0f), 1.0f);
  EXPECT_FALSE(s.predictor.enabled);
}

TEST(DecisionStep, WithoutGpuTheGpuDomainIsNotStepped) {
  AppConfig config;
  config.tuning.policy = ThermalPolicy::ManualOverride;
  DaemonState s = test::fresh_state(config);
  // Under ManualOverride without a GPU, only the CPU domain is probed (starting at -5 mV), and the
  // GPU domain stays equal to a fresh one.
  const DecisionStep d = run_decision_step(s, config, sample(60.0f, 40.0f), 1.0f);
  EXPECT_EQ(d.targets.gpu_offset_mv, 0);
  EXPECT_EQ(d.gpu_probe, ProbeResult{});
  EXPECT_EQ(d.gpu, (CoupledTarget{0, 100.0f}));
  EXPECT_EQ(s.gpu_domain, DomainWatchdogState::fresh("GPU", config.tuning.gpu_safe_floor_mv));
  EXPECT_EQ(d.cpu_probe, (ProbeResult{-5, true}));

  // Once gpu_present is true, a GPU offset of -45 mV is requested, while the probe still allows
  // only -5 mV.
  const DecisionStep with_gpu = run_decision_step(s, config, sample(60.0f, 40.0f, true), 1.0f);
  EXPECT_EQ(with_gpu.targets.gpu_offset_mv, -45);
  EXPECT_EQ(with_gpu.gpu_probe, (ProbeResult{-5, true}));
}

TEST(DecisionStep, SameInputsSameDecisions) {
  AppConfig config;
  config.algo.experimental_neural_enabled = true;
  DaemonState a = test::fresh_state(config);
  // Two states from the same configuration are stepped in lockstep on the same 400 readings. They
  // must give identical outputs, weights and decision text, so no part of the step may depend on
  // time, addresses or unseeded randomness.
  DaemonState b = test::fresh_state(config);
  test::Rng rng(42);
  for (int i = 0; i < 400; ++i) {
    const TelemetryReading x = sample(rng.uniform(40.0f, 95.0f), rng.uniform(0.0f, 100.0f), true,
                                      rng.uniform(40.0f, 85.0f), rng.uniform(0.0f, 100.0f));
    const DecisionStep da = run_decision_step(a, config, x, 1.0f);
    const DecisionStep db = run_decision_step(b, config, x, 1.0f);
    ASSERT_EQ(da.cpu, db.cpu);
    ASSERT_EQ(da.gpu, db.gpu);
  }
  EXPECT_EQ(a.predictor.w1, b.predictor.w1);
  EXPECT_EQ(a.decision, b.decision);
}

// Over random configurations (unsanitised, including hostile values) and random
// telemetry: no offset is ever positive or below the floor in force, and every cap lies
// between the configured minimum (clamped to 45..100) and 100.
TEST(DecisionStep, SafetyPropertiesOverRandomInputs) {
  test::Rng rng(0x5AFE);
  const ThermalPolicy policies[] = {ThermalPolicy::AutoAdaptive, ThermalPolicy::Conservative,
                                    ThermalPolicy::MaxCooling, ThermalPolicy::ManualOverride};
  for (int run = 0; run < 40; ++run) {
    AppConfig config;
    TuningConfig& t = config.tuning;
    t.policy = policies[rng.integer(0, 3)];
    t.control_mode = rng.chance(0.5) ? ControlMode::LiveHardware : ControlMode::Simulation;
    // Floors may go beyond -150 or above 0, minimum caps and targets may be NaN or out of range,
    // and manual offsets may be positive. The step therefore has to clip every configured value
    // itself.
    t.cpu_safe_floor_mv = rng.integer(-220, 20);
    t.gpu_safe_floor_mv = rng.integer(-220, 20);
    t.cpu_min_clock_cap_pct = rng.chance(0.05) ? kNan : rng.uniform(20.0f, 120.0f);
    t.gpu_min_clock_cap_pct = rng.chance(0.05) ? kNan : rng.uniform(20.0f, 120.0f);
    t.manual_cpu_uv_mv = rng.integer(-300, 60);
    t.manual_gpu_uv_mv = rng.integer(-300, 60);
    t.manual_cpu_cap_pct = rng.chance(0.05) ? kNan : rng.uniform(0.0f, 150.0f);
    t.manual_gpu_cap_pct = rng.uniform(0.0f, 150.0f);
    t.target_cpu_temp_c = rng.chance(0.05) ? kNan : rng.uniform(40.0f, 110.0f);
    t.target_gpu_temp_c = rng.uniform(40.0f, 110.0f);
    config.algo.experimental_neural_enabled = rng.chance(0.5);
    DaemonState s = test::fresh_state(config);
    const bool gpu = rng.chance(0.7);
    // Expected minimum caps: the configured value clipped to 45..100, with 100 for NaN, as in the
    // coupling tests.
    const float min_cpu_cap = num::clamp_or(t.cpu_min_clock_cap_pct, 45.0f, 100.0f, 100.0f);
    const float min_gpu_cap = num::clamp_or(t.gpu_min_clock_cap_pct, 45.0f, 100.0f, 100.0f);

    float cpu_c = rng.uniform(30.0f, 90.0f);
    for (int i = 0; i < 600; ++i) {
      // The CPU temperature follows a random walk bounded to 20..110 deg C. Each step changes it
      // by -4 to +4.2, so it drifts up by 0.1 deg C per step on average. The GPU temperature
      // trails it by up to 20 deg C.
      cpu_c = std::clamp(cpu_c + rng.uniform(-4.0f, 4.2f), 20.0f, 110.0f);
      // About 1 % of readings carry a NaN CPU temperature. Loads range from -5 to 110 %, outside
      // 0..100.
      TelemetryReading x = sample(rng.chance(0.01) ? kNan : cpu_c, rng.uniform(-5.0f, 110.0f), gpu,
                                  cpu_c - rng.uniform(0.0f, 20.0f), rng.uniform(0.0f, 100.0f));
      x.cpu_throttling = rng.chance(0.02);
      x.gpu_throttling = rng.chance(0.02);
      x.cpu_mhz = static_cast<std::uint32_t>(rng.integer(0, 5000));
      // The safe-mode lock is flipped at random between steps, so the check below sees a locked
      // CPU domain yield a 0 mV offset.
      if (rng.chance(0.003)) s.cpu_domain.safe_mode_locked = !s.cpu_domain.safe_mode_locked;
      const float dt = rng.chance(0.01) ? 10.0f : rng.uniform(0.1f, 2.0f);

      const DecisionStep d = run_decision_step(s, config, x, dt);
      ASSERT_LE(d.targets.cpu_offset_mv, 0);
      ASSERT_LE(d.targets.gpu_offset_mv, 0);
      ASSERT_LE(d.cpu.offset_mv, 0);
      ASSERT_GE(d.cpu.offset_mv, d.cpu_floor_mv);
      // The floor the step reports may be tighter than the configured one, but never deeper than
      // the configured floor clipped to -150..0.
      ASSERT_GE(d.cpu_floor_mv, std::clamp(t.cpu_safe_floor_mv, -150, 0));
      ASSERT_GE(d.cpu.cap_pct, min_cpu_cap);
      ASSERT_LE(d.cpu.cap_pct, 100.0f);
      ASSERT_LE(d.gpu.offset_mv, 0);
      ASSERT_GE(d.gpu.offset_mv, d.gpu_floor_mv);
      ASSERT_LE(d.gpu.cap_pct, 100.0f);
      if (gpu) {
        ASSERT_GE(d.gpu.cap_pct, min_gpu_cap);
      }
      if (s.cpu_domain.safe_mode_locked) {
        ASSERT_EQ(d.cpu.offset_mv, 0);
      }
      ASSERT_LE(d.cpu_clock_limit_mhz, s.cpu_base_mhz);
      ASSERT_TRUE(num::is_finite(d.prediction.cpu_lead_bonus_c));
      // After every step, even with NaN inputs and with the predictor off, the predictor must
      // report no non-finite values.
      ASSERT_FALSE(s.predictor.any_non_finite());
    }
  }
}

}  // namespace
}  // namespace corvane

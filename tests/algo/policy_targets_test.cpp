/*
 * Checks policy_targets, which turns a policy, a thermal mode, the current bandit arm, severities
 * and tuning into CPU and GPU offset and clock-cap targets. It is limited by the policy's profile.
 * inputs() defaults to the arm {-60, 93} with a GPU present, and targets() pairs the inputs with
 * the profile of their own policy, so only the profile-limit test passes a profile directly.
 */
#include <gtest/gtest.h>

#include <limits>

#include "algo/policy_targets.h"
#include "config/app_config.h"

namespace corvane {
namespace {

constexpr float kNan = std::numeric_limits<float>::quiet_NaN();

PolicyInputs inputs(ThermalPolicy policy, ThermalMode mode, BanditArm arm = {-60, 93}) {
  PolicyInputs in;
  in.policy = policy;
  in.mode = mode;
  in.arm = arm;
  in.gpu_present = true;
  return in;
}

PolicyTargets targets(const PolicyInputs& in, const TuningConfig& tuning = TuningConfig{}) {
  return policy_targets(in, tuning, policy_profile(in.policy));
}

TEST(PolicyProfile, PerPolicy) {
  // Fields are compared positionally; ManualOverride shares the AutoAdaptive profile.
  EXPECT_EQ(policy_profile(ThermalPolicy::Conservative),
            (PolicyProfile{-25, 2.0f, -65, -35, 1.8f, -75}));
  EXPECT_EQ(policy_profile(ThermalPolicy::MaxCooling),
            (PolicyProfile{-30, 3.0f, -120, -40, 2.6f, -135}));
  EXPECT_EQ(policy_profile(ThermalPolicy::AutoAdaptive),
            (PolicyProfile{-35, 2.2f, -110, -45, 2.0f, -125}));
  EXPECT_EQ(policy_profile(ThermalPolicy::ManualOverride),
            policy_profile(ThermalPolicy::AutoAdaptive));
}

TEST(PolicyTargets, GpuOffsetOfEveryArm) {
  // Each value is 1.15 x the arm's CPU offset rounded half away from zero, e.g. -75 gives -86.25,
  // so -86, and -90 gives -103.5, so -104.
  const std::int32_t want[kArmCount] = {0, -17, -35, -52, -69, -86, -104, -69, -52};
  for (std::size_t i = 0; i < kArmCount; ++i)
    EXPECT_EQ(gpu_offset_for(kBanditArms[i].offset_mv), want[i]);
}

TEST(PolicyTargets, AutoAdaptivePerMode) {
  struct Case {
    ThermalMode mode;
    BanditArm arm;
    PolicyTargets want;
  } cases[] = {
      {ThermalMode::CoolGlide, {-60, 93}, {-35, 96.0f, -45, 96.0f}},
      {ThermalMode::CoolGlide, {0, 100}, {0, 100.0f, 0, 100.0f}},
      {ThermalMode::SustainedUv, {0, 100}, {0, 100.0f, 0, 100.0f}},
      {ThermalMode::SustainedUv, {-45, 78}, {-45, 88.0f, -52, 88.0f}},
      {ThermalMode::DeepUv, {-60, 93}, {-60, 93.0f, -70, 93.0f}},
      {ThermalMode::DeepUv, {-90, 86}, {-90, 86.0f, -104, 86.0f}},
      {ThermalMode::DeepUv, {-15, 100}, {-60, 93.0f, -70, 93.0f}},
      // severities 0.5 / 0.2, cap floors 55: 90 - 0.5 x 35 = 72.5, 90 - 0.2 x 35 = 83
      {ThermalMode::ThermalClamp, {-60, 93}, {-65, 72.5f, -75, 83.0f}},
      {ThermalMode::ThermalClamp, {-45, 78}, {-65, 72.5f, -75, 78.0f}},
  };
  for (const Case& c : cases) {
    PolicyInputs in = inputs(ThermalPolicy::AutoAdaptive, c.mode, c.arm);
    in.cpu_severity = 0.5f;
    in.gpu_severity = 0.2f;
    // Mode and arm offset are streamed to identify a failing case.
    EXPECT_EQ(targets(in), c.want) << static_cast<int>(c.mode) << " arm " << c.arm.offset_mv;
  }
}

// Emergency halves the verified offsets with truncation, holds them to -25 / -30 at most, and caps
// the clocks at the larger of 62 and the floor.
TEST(PolicyTargets, AutoAdaptiveEmergencyHalvesTheVerifiedOffsets) {
  struct Case {
    std::int32_t cpu_verified;
    std::int32_t gpu_verified;
    float cap_floor;
    PolicyTargets want;
  } cases[] = {
      {-41, -61, 55.0f, {-20, 62.0f, -30, 62.0f}},  // halves truncate toward zero
      {-80, -90, 70.0f, {-25, 70.0f, -30, 70.0f}},
      {0, -1, 40.0f, {0, 62.0f, 0, 62.0f}},  // cap floor 40 counts as 45
  };
  for (const Case& c : cases) {
    PolicyInputs in = inputs(ThermalPolicy::AutoAdaptive, ThermalMode::EmergencyCool);
    in.cpu_verified_mv = c.cpu_verified;
    in.gpu_verified_mv = c.gpu_verified;
    TuningConfig tuning;
    tuning.cpu_min_clock_cap_pct = c.cap_floor;
    tuning.gpu_min_clock_cap_pct = c.cap_floor;
    EXPECT_EQ(targets(in, tuning), c.want) << c.cpu_verified;
  }
}

// With the arm fixed at {-90, 86}, the policy and mode alone decide these targets. The emergency
// caps rise to the floor when it is above the table value (Conservative: 55 gives 65, 80 gives
// 80).
TEST(PolicyTargets, FixedTables) {
  struct Case {
    ThermalPolicy policy;
    ThermalMode mode;
    float cap_floor;
    PolicyTargets want;
  } cases[] = {
      {ThermalPolicy::Conservative, ThermalMode::CoolGlide, 55.0f, {-15, 100.0f, -20, 100.0f}},
      {ThermalPolicy::Conservative, ThermalMode::SustainedUv, 55.0f, {-25, 98.0f, -35, 98.0f}},
      {ThermalPolicy::Conservative, ThermalMode::DeepUv, 55.0f, {-40, 94.0f, -50, 94.0f}},
      {ThermalPolicy::Conservative, ThermalMode::ThermalClamp, 55.0f, {-45, 73.5f, -55, 73.5f}},
      {ThermalPolicy::Conservative, ThermalMode::EmergencyCool, 55.0f, {-15, 65.0f, -20, 65.0f}},
      {ThermalPolicy::Conservative, ThermalMode::EmergencyCool, 80.0f, {-15, 80.0f, -20, 80.0f}},
      {ThermalPolicy::MaxCooling, ThermalMode::CoolGlide, 55.0f, {-35, 96.0f, -45, 96.0f}},
      {ThermalPolicy::MaxCooling, ThermalMode::SustainedUv, 55.0f, {-60, 91.0f, -70, 91.0f}},
      {ThermalPolicy::MaxCooling, ThermalMode::DeepUv, 55.0f, {-85, 85.0f, -95, 85.0f}},
      {ThermalPolicy::MaxCooling, ThermalMode::ThermalClamp, 55.0f, {-95, 68.5f, -105, 68.5f}},
      {ThermalPolicy::MaxCooling, ThermalMode::ThermalClamp, 90.0f, {-95, 82.0f, -105, 82.0f}},
      {ThermalPolicy::MaxCooling, ThermalMode::EmergencyCool, 45.0f, {-25, 55.0f, -30, 55.0f}},
  };
  for (const Case& c : cases) {
    PolicyInputs in = inputs(c.policy, c.mode, {-90, 86});  // the arm plays no part
    in.cpu_severity = 0.5f;
    in.gpu_severity = 0.5f;
    TuningConfig tuning;
    tuning.cpu_min_clock_cap_pct = c.cap_floor;
    tuning.gpu_min_clock_cap_pct = c.cap_floor;
    EXPECT_EQ(targets(in, tuning), c.want)
        << static_cast<int>(c.policy) << "/" << static_cast<int>(c.mode);
  }
}

TEST(PolicyTargets, FixedTablesRespectTheProfileLimit) {
  PolicyInputs in = inputs(ThermalPolicy::MaxCooling, ThermalMode::ThermalClamp);
  const PolicyProfile shallow{-30, 3.0f, -70, -40, 2.6f, -80};
  // The table's ThermalClamp offsets for MaxCooling (-95 / -105) are held to this profile's third
  // and sixth fields.
  const PolicyTargets t = policy_targets(in, TuningConfig{}, shallow);
  EXPECT_EQ(t.cpu_offset_mv, -70);
  EXPECT_EQ(t.gpu_offset_mv, -80);
}

TEST(PolicyTargets, ManualOverride) {
  TuningConfig tuning;
  tuning.manual_cpu_uv_mv = -75;
  tuning.manual_cpu_cap_pct = 95.0f;
  tuning.manual_gpu_uv_mv = -45;
  tuning.manual_gpu_cap_pct = 60.0f;
  // Outside emergency the manual values pass through unchanged.
  EXPECT_EQ(targets(inputs(ThermalPolicy::ManualOverride, ThermalMode::DeepUv), tuning),
            (PolicyTargets{-75, 95.0f, -45, 60.0f}));
  // Emergency: halves held to -30 / -35, caps at most max(floor, 65).
  EXPECT_EQ(targets(inputs(ThermalPolicy::ManualOverride, ThermalMode::EmergencyCool), tuning),
            (PolicyTargets{-30, 65.0f, -22, 60.0f}));
}

TEST(PolicyTargets, ManualValuesNeverLeaveAsPositiveOffsetOrCapAbove100) {
  TuningConfig tuning;
  tuning.manual_cpu_uv_mv = 40;
  tuning.manual_cpu_cap_pct = 150.0f;
  tuning.manual_gpu_uv_mv = 5;
  tuning.manual_gpu_cap_pct = kNan;
  // Positive offsets become 0, and a cap over 100 or a NaN cap becomes 100.
  EXPECT_EQ(targets(inputs(ThermalPolicy::ManualOverride, ThermalMode::CoolGlide), tuning),
            (PolicyTargets{0, 100.0f, 0, 100.0f}));
}

TEST(PolicyTargets, NoGpuMeansStockGpuTargets) {
  for (ThermalPolicy p : {ThermalPolicy::AutoAdaptive, ThermalPolicy::Conservative,
                          ThermalPolicy::MaxCooling, ThermalPolicy::ManualOverride}) {
    PolicyInputs in = inputs(p, ThermalMode::DeepUv);
    in.gpu_present = false;
    const PolicyTargets t = targets(in);
    // Without a GPU, every policy leaves the GPU at offset 0 and cap 100.
    EXPECT_EQ(t.gpu_offset_mv, 0);
    EXPECT_EQ(t.gpu_cap_pct, 100.0f);
  }
}

TEST(PolicyTargets, SeverityThatIsNotANumberCountsAsFull) {
  PolicyInputs in = inputs(ThermalPolicy::AutoAdaptive, ThermalMode::ThermalClamp);
  in.cpu_severity = kNan;
  // Full severity: 90 - 1 x 35 = 55, the floor.
  EXPECT_EQ(targets(in).cpu_cap_pct, 55.0f);
}

}  // namespace
}  // namespace corvane

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "algo/bandit.h"
#include "algo/daemon_state.h"
#include "algo_test_support.h"
#include "config/app_config.h"

namespace corvane {
namespace {

using test::fresh_state;

constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
constexpr WorkloadClass kBucket = WorkloadClass::GamingMixed;

struct Bandit {
  ArmStatsTable stats{};
  CurrentArms current{};
  BucketStats& bucket() { return stats[index_of(kBucket)]; }
  void pulled(std::size_t arm, float reward, std::uint32_t pulls = 1) {
    bucket()[arm].pulls = pulls;
    bucket()[arm].reward = reward;
  }
  std::size_t choose(float cap_limit = 100.0f, std::int32_t floor = -110, float min_cap = 55.0f,
                     float bonus = 0.0f) {
    const ArmChoice c =
        choose_arm(kBanditArms, stats, current, kBucket, floor, min_cap, cap_limit, bonus);
    EXPECT_EQ(c.offset_mv, kBanditArms[c.index].offset_mv);
    EXPECT_EQ(c.cap_pct, kBanditArms[c.index].cap_pct);
    EXPECT_EQ(current[index_of(kBucket)], c.index);
    return c.index;
  }
};

TEST(BanditCapLimit, PerMode) {
  EXPECT_EQ(bandit_cap_limit(ThermalMode::CoolGlide), 100.0f);
  EXPECT_EQ(bandit_cap_limit(ThermalMode::SustainedUv), 100.0f);
  EXPECT_EQ(bandit_cap_limit(ThermalMode::DeepUv), 96.0f);
  EXPECT_EQ(bandit_cap_limit(ThermalMode::ThermalClamp), 90.0f);
  EXPECT_EQ(bandit_cap_limit(ThermalMode::EmergencyCool), 80.0f);
}

TEST(ChooseArm, FreshBucketStartsOnStock) {
  Bandit b;
  b.current[index_of(kBucket)] = 6;
  EXPECT_EQ(b.choose(), 0u);
}

TEST(ChooseArm, AfterTheFirstStockPull) {
  struct Case {
    float stock_reward;
    float bonus;
    std::size_t want;
  } cases[] = {
      {0.90f, 0.0f, 1},   // arm 1 scores 0.995
      {0.98f, 0.0f, 0},   // 0.98 + 0.02 > 0.995: stickiness keeps stock
      {0.96f, 0.0f, 1},   // 0.98 < 0.995
      {0.96f, -0.5f, 0},  // bonus limited to -0.03: arm 1 scores 0.965, within stickiness
      {0.96f, kNan, 1},   // a bonus that is not a number counts as 0
      {0.99f, 0.03f, 1},  // arm 1 scores 1.025; 0.99 + 0.02 does not hold stock
  };
  for (const Case& c : cases) {
    Bandit b;
    b.pulled(0, c.stock_reward);
    EXPECT_EQ(b.choose(100.0f, -110, 55.0f, c.bonus), c.want) << c.stock_reward << " " << c.bonus;
  }
}

TEST(ChooseArm, CapLimitOfThermalClampAndTheCapFloor) {
  // Cap limit 90: arms 0..4 (caps 100, 100, 100, 96, 93) are infeasible. Arm 5 has a poor
  // record, so the untried arm 6 wins unless a cap floor of 88 leaves arm 5 alone.
  Bandit open;
  open.pulled(0, 0.5f);
  open.pulled(5, 0.1f);
  EXPECT_EQ(open.choose(90.0f, -110, 55.0f), 6u);

  Bandit tight = open;
  EXPECT_EQ(tight.choose(90.0f, -110, 88.0f), 5u);
}

TEST(ChooseArm, SafeFloorExcludesDeeperArms) {
  Bandit b;
  for (std::size_t i : {0u, 1u, 2u, 3u}) b.pulled(i, 0.2f);
  Bandit unfloored = b;
  EXPECT_EQ(unfloored.choose(100.0f, -150), 4u);  // -60 mV, untried
  EXPECT_EQ(b.choose(100.0f, -50), 8u);           // only -45 mV arm 8 is still untried
}

TEST(ChooseArm, NoFeasibleArmFallsBackToTheOffsetOnlyScan) {
  // EMERGENCY COOL with a cap floor of 85: cap limit 80, so only a cap of exactly 85 would
  // do, and no arm has it.
  Bandit b;
  EXPECT_EQ(b.choose(80.0f, -110, 85.0f), 0u);  // stock scores 1.0 against 0.995

  Bandit tried;
  tried.pulled(0, 0.3f);
  EXPECT_EQ(tried.choose(80.0f, -110, 85.0f), 1u);
}

TEST(ChooseArm, Stickiness) {
  // All arms pulled equally often, so the exploration terms are equal and the scores
  // differ only by the rewards.
  struct Case {
    float best_other;
    std::size_t want;
  } cases[] = {{0.51f, 4}, {0.53f, 6}};
  for (const Case& c : cases) {
    Bandit b;
    for (std::size_t i = 0; i < kArmCount; ++i) b.pulled(i, 0.1f, 4);
    b.pulled(4, 0.50f, 4);
    b.pulled(6, c.best_other, 4);
    b.current[index_of(kBucket)] = 4;
    EXPECT_EQ(b.choose(), c.want) << c.best_other;
  }
}

TEST(ChooseArm, StickinessNeedsAFeasibleCurrentArm) {
  Bandit b;
  for (std::size_t i = 0; i < kArmCount; ++i) b.pulled(i, 0.1f, 4);
  b.pulled(0, 0.50f, 4);
  b.pulled(6, 0.51f, 4);
  b.current[index_of(kBucket)] = 0;
  EXPECT_EQ(b.choose(90.0f), 6u);  // stock (cap 100) is above the cap limit
}

TEST(ChooseArm, StatisticsThatAreNotNumbersFallBackToStock) {
  Bandit b;
  for (std::size_t i = 0; i < kArmCount; ++i) b.pulled(i, kNan, 3);
  b.current[index_of(kBucket)] = 7;
  EXPECT_EQ(b.choose(), 0u);
}

// A full window of 10 one-second cycles, credited to the window's arm.
void fill_window(DaemonState& s, const TuningConfig& tuning, WorkloadClass bucket,
                 std::uint32_t mhz, float temp_c, int throttled_cycles = 0, int cycles = 10) {
  for (int i = 0; i < cycles; ++i) {
    advance_reward_window(s, tuning, {bucket, 1.0f, mhz, temp_c, i < throttled_cycles}, 0.0f);
  }
}

TEST(UpdateArmReward, FirstPullThenBlending) {
  DaemonState s = fresh_state();  // CPU base 3200 MHz
  s.reward_window = {30000.0, 720.0, 10.0f, 2.5f, 10, kBucket};
  s.window_arm = 3;
  update_arm_reward(s, 82.0f, 10.0f);
  const ArmStats& e = s.arm_stats[index_of(kBucket)][3];
  // (82 - 72) / 50 = 0.2, + 3000 / 3200, - 0.65 x 0.25
  EXPECT_EQ(e.pulls, 1u);
  EXPECT_FLOAT_EQ(e.reward, 0.975f);
  EXPECT_FLOAT_EQ(e.mean_mhz, 3000.0f);
  EXPECT_FLOAT_EQ(e.throttle_free_pct, 75.0f);
  EXPECT_FLOAT_EQ(e.mean_temp_c, 72.0f);
  EXPECT_EQ(s.total_pulls, 1u);

  s.reward_window = {32000.0, 920.0, 10.0f, 0.0f, 10, kBucket};  // 3200 MHz at 92 deg C
  update_arm_reward(s, 82.0f, 10.0f);
  // reward -0.2 + 1.0 = 0.8: 0.975 + 0.28 x (0.8 - 0.975)
  EXPECT_EQ(e.pulls, 2u);
  EXPECT_FLOAT_EQ(e.reward, 0.926f);
  EXPECT_FLOAT_EQ(e.mean_mhz, 3056.0f);
  EXPECT_FLOAT_EQ(e.throttle_free_pct, 82.0f);
  EXPECT_FLOAT_EQ(e.mean_temp_c, 77.6f);
  EXPECT_EQ(s.total_pulls, 2u);
}

TEST(UpdateArmReward, WindowsThatAreNotCredited) {
  struct Case {
    RewardWindow window;
    std::size_t arm;
  } cases[] = {
      {{30000.0, 720.0, 10.0f, 0.0f, 0, kBucket}, 1},   // no samples
      {{30000.0, 720.0, 9.5f, 0.0f, 10, kBucket}, 1},   // too short
      {{30000.0, 720.0, kNan, 0.0f, 10, kBucket}, 1},   // length not a number
      {{30000.0, 720.0, 10.0f, 0.0f, 10, kBucket}, 9},  // not an arm
  };
  for (const Case& c : cases) {
    DaemonState s = fresh_state();
    s.reward_window = c.window;
    s.window_arm = c.arm;
    update_arm_reward(s, 82.0f, 10.0f);
    EXPECT_EQ(s.arm_stats, ArmStatsTable{});
    EXPECT_EQ(s.total_pulls, 0u);
  }
}

TEST(UpdateArmReward, MissingNumbersAreNeutralised) {
  DaemonState s = fresh_state();
  s.reward_window = {32000.0, static_cast<double>(kNan), 10.0f, 0.0f, 10, kBucket};
  s.window_arm = 2;
  update_arm_reward(s, 82.0f, 10.0f);  // mean temperature unknown: the target stands in
  EXPECT_FLOAT_EQ(s.arm_stats[index_of(kBucket)][2].reward, 1.0f);
  EXPECT_FLOAT_EQ(s.arm_stats[index_of(kBucket)][2].mean_temp_c, 82.0f);

  DaemonState t = fresh_state();
  t.reward_window = {32000.0, 800.0, 10.0f, 0.0f, 10, kBucket};
  t.window_arm = 2;
  update_arm_reward(t, kNan, 10.0f);  // no target: the temperature term counts as 0
  EXPECT_FLOAT_EQ(t.arm_stats[index_of(kBucket)][2].reward, 1.0f);
}

TEST(RewardWindow, ShortWindowIsDiscardedAtABucketChange) {
  DaemonState s = fresh_state();
  const TuningConfig tuning;
  fill_window(s, tuning, WorkloadClass::Idle, 2400, 60.0f, 0, 4);
  advance_reward_window(s, tuning, {kBucket, 1.0f, 2400, 70.0f, false}, 0.0f);
  EXPECT_EQ(s.total_pulls, 0u);
  EXPECT_EQ(s.reward_window.bucket, kBucket);
  EXPECT_EQ(s.reward_window.samples, 1u);
  EXPECT_EQ(s.reward_window.seconds, 1.0f);
  EXPECT_EQ(s.window_arm, 0u);
}

TEST(RewardWindow, PartialWindowOfFiveSecondsIsCreditedToTheOldBucket) {
  DaemonState s = fresh_state();
  const TuningConfig tuning;
  fill_window(s, tuning, WorkloadClass::Idle, 2400, 60.0f, 0, 5);
  advance_reward_window(s, tuning, {kBucket, 1.0f, 2400, 70.0f, false}, 0.0f);
  EXPECT_EQ(s.arm_stats[index_of(WorkloadClass::Idle)][0].pulls, 1u);
  EXPECT_EQ(s.total_pulls, 1u);
  EXPECT_EQ(s.current_arm[index_of(kBucket)], 0u);  // the new bucket starts on stock
}

// Ten-second windows at the target temperature and 2400 of 3200 MHz (reward 0.75). The
// bandit tries the arms in index order while untried scores (0.995 - 0.005 i) lead; arm 6
// (score 0.9453 after one pull, 7 pulls in all) is kept once by stickiness against
// arm 7's 0.965, and arm 7 (0.9575 at 9 pulls) likewise against arm 8's 0.96. After the
// tenth window the least-pulled arms lead again and stock, first among equals, wins.
TEST(RewardWindow, ScriptedWindowsExploreWithStickiness) {
  DaemonState s = fresh_state();
  TuningConfig tuning;
  tuning.cpu_safe_floor_mv = -150;
  tuning.target_cpu_temp_c = 82.0f;
  std::vector<std::size_t> window_arms;
  for (int w = 0; w < 10; ++w) {
    window_arms.push_back(s.window_arm);
    fill_window(s, tuning, WorkloadClass::Idle, 2400, 82.0f);
  }
  const std::vector<std::size_t> want = {0, 1, 2, 3, 4, 5, 6, 6, 7, 7};
  EXPECT_EQ(window_arms, want);
  const std::uint32_t want_pulls[kArmCount] = {1, 1, 1, 1, 1, 1, 2, 2, 0};
  const BucketStats& idle = s.arm_stats[index_of(WorkloadClass::Idle)];
  for (std::size_t i = 0; i < kArmCount; ++i) {
    EXPECT_EQ(idle[i].pulls, want_pulls[i]) << i;
    if (want_pulls[i] == 0) {
      EXPECT_EQ(idle[i], ArmStats{}) << i;
      continue;
    }
    EXPECT_EQ(idle[i].reward, 0.75f) << i;
    EXPECT_EQ(idle[i].mean_mhz, 2400.0f) << i;
    EXPECT_EQ(idle[i].mean_temp_c, 82.0f) << i;
    EXPECT_EQ(idle[i].throttle_free_pct, 100.0f) << i;
  }
  EXPECT_EQ(s.total_pulls, 10u);
  EXPECT_EQ(s.current_arm[index_of(WorkloadClass::Idle)], 0u);
  EXPECT_EQ(s.window_arm, 0u);
}

TEST(RewardWindow, FullWindowChoosesUnderTheCurrentModesCapLimit) {
  DaemonState s = fresh_state();
  const TuningConfig tuning;
  s.mode = ThermalMode::ThermalClamp;
  fill_window(s, tuning, WorkloadClass::Idle, 2400, 70.0f, 3);
  EXPECT_EQ(s.arm_stats[index_of(WorkloadClass::Idle)][0].pulls, 1u);
  EXPECT_FLOAT_EQ(s.arm_stats[index_of(WorkloadClass::Idle)][0].throttle_free_pct, 70.0f);
  EXPECT_EQ(s.window_arm, 5u);  // the first arm with a cap of 90 or less
  EXPECT_EQ(s.reward_window, (RewardWindow{0.0, 0.0, 0.0f, 0.0f, 0, WorkloadClass::Idle}));
}

}  // namespace
}  // namespace corvane

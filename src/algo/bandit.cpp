/*
 * Drives the bandit one cycle at a time. advance_reward_window adds each cycle to the state's
 * reward window; when the bucket changes or the window reaches 10 s, update_arm_reward credits the
 * window to window_arm in the window's bucket, choose_arm picks the next arm and records it in
 * current_arm, and the window restarts for the new bucket. Arms are ranked by an upper-confidence
 * score. Untried arms come first, in index order, and the current arm is kept unless another beats
 * it by the stickiness margin. All learning state (arm_stats, current_arm, window_arm,
 * reward_window, total_pulls) lives in DaemonState.
 */
#include "algo/bandit.h"

#include <cmath>
#include <optional>

#include "algo/daemon_state.h"
#include "config/app_config.h"
#include "config/limits.h"
#include "core/numeric.h"

namespace corvane {
namespace {

// kRewardBlend is the weight of a new window in the arm's running averages. kUntriedDecay orders
// untried arms by index. kStickiness is the margin another arm needs to displace the current one.
// kMaxBanditBonus bounds the predictor's bonus.
constexpr float kRewardBlend = 0.28f;
constexpr float kExplorationWeight = 0.14f;
constexpr float kUntriedDecay = 0.005f;
constexpr float kStickiness = 0.02f;
constexpr float kMaxBanditBonus = 0.03f;

struct Bounds {
  std::int32_t floor_mv;
  float lo_pct;
  float hi_pct;
  // An arm is refused when its offset is deeper than the floor; with caps checked, its cap must
  // also lie within [lo_pct, hi_pct].
  bool admits(const BanditArm& arm, bool with_caps) const {
    if (arm.offset_mv < floor_mv) return false;
    if (!with_caps) return true;
    const float cap = static_cast<float>(arm.cap_pct);
    return lo_pct <= cap && cap <= hi_pct;
  }
};

// Upper-confidence score; the bonus never applies to the stock arm.
float arm_score(const BucketStats& stats, std::size_t i, float log_pulls, float bonus) {
  const float arm_bonus = i == kStockArm ? 0.0f : bonus;
  const ArmStats& s = stats[i];
  if (s.pulls > 0) {
    return arm_bonus +
           (s.reward + kExplorationWeight * std::sqrt(log_pulls / static_cast<float>(s.pulls)));
  }
  // An untried arm scores 1 - 0.005 * i plus any bonus, so untried arm 3 scores 0.985 before bonus
  // and untried arms are tried in index order.
  return arm_bonus + (1.0f - kUntriedDecay * static_cast<float>(i));
}

struct Best {
  std::size_t index;
  float score;
};

}  // namespace

float bandit_cap_limit(ThermalMode mode) {
  switch (mode) {
    case ThermalMode::CoolGlide: return 100.0f;
    case ThermalMode::SustainedUv: return 100.0f;
    case ThermalMode::DeepUv: return 96.0f;
    case ThermalMode::ThermalClamp: return 90.0f;
    case ThermalMode::EmergencyCool: return 80.0f;
  }
  // Reached only for a mode value outside the listed enumerators, which gets the strictest cap.
  return 80.0f;
}

std::size_t current_arm_index(const CurrentArms& current_arm, WorkloadClass bucket) {
  // The modulo keeps the bucket index in range, and a stored index past the table maps to the last
  // arm.
  const std::size_t i = current_arm[index_of(bucket) % kWorkloadClassCount];
  return i < kArmCount ? i : kArmCount - 1;
}

void update_arm_reward(DaemonState& state, float target_cpu_temp_c, float min_seconds) {
  const RewardWindow& w = state.reward_window;
  // No credit for an empty window, a NaN or too-short duration, or a window arm outside the table.
  if (w.samples == 0 || std::isnan(w.seconds) || w.seconds < min_seconds ||
      state.window_arm >= kArmCount) {
    return;
  }
  const float throttled_share =
      num::clamp_or(w.throttled_s / num::max_num(w.seconds, 0.1f), 0.0f, 1.0f, 0.0f);
  // The means are divided in double (the sums are double) and rounded once to single.
  const float mean_mhz_raw = static_cast<float>(w.sum_mhz / static_cast<double>(w.samples));
  const float mean_mhz = num::is_finite(mean_mhz_raw) ? num::max_num(mean_mhz_raw, 0.0f) : 0.0f;
  const float mean_temp_raw = static_cast<float>(w.sum_temp_c / static_cast<double>(w.samples));
  const float mean_temp =
      num::is_finite(mean_temp_raw) ? num::clamp(mean_temp_raw, 0.0f, 130.0f) : target_cpu_temp_c;

  // A target that is not a number would poison the arm's statistics for good; its
  // temperature term counts as neutral instead.
  const float temp_term =
      num::clamp_or((target_cpu_temp_c - mean_temp) / 50.0f, -0.35f, 0.25f, 0.0f);
  // The base clock counts as at least 1000 MHz. Example: target 80 °C, mean 70 °C gives 0.2; 3000
  // of 3000 MHz gives 1.0; 10 % throttled gives -0.065; so the reward is 1.135.
  const float base_mhz = static_cast<float>(state.cpu_base_mhz > 1000 ? state.cpu_base_mhz : 1000);
  const float reward =
      temp_term + num::min_num(mean_mhz / base_mhz, 1.25f) - 0.65f * throttled_share;

  ArmStats& entry = state.arm_stats[index_of(w.bucket) % kWorkloadClassCount][state.window_arm];
  const float throttle_free = (1.0f - throttled_share) * 100.0f;
  // The first pull takes the window's values as they are; later pulls move 28 % toward them, so
  // 1.0 and a new 1.5 give 1.14.
  if (entry.pulls == 0) {
    entry.reward = reward;
    entry.mean_mhz = mean_mhz;
    entry.throttle_free_pct = throttle_free;
    entry.mean_temp_c = mean_temp;
  } else {
    entry.reward += kRewardBlend * (reward - entry.reward);
    entry.mean_mhz += kRewardBlend * (mean_mhz - entry.mean_mhz);
    entry.throttle_free_pct += kRewardBlend * (throttle_free - entry.throttle_free_pct);
    entry.mean_temp_c += kRewardBlend * (mean_temp - entry.mean_temp_c);
  }
  entry.pulls = num::saturating_inc(entry.pulls);
  state.total_pulls = num::saturating_inc(state.total_pulls);
}

ArmChoice choose_arm(const ArmTable& arms, const ArmStatsTable& stats, CurrentArms& current_arm,
                     WorkloadClass bucket, std::int32_t cpu_safe_floor_mv,
                     float cpu_min_clock_cap_pct, float cap_limit_pct, float bandit_bonus) {
  const std::size_t b = index_of(bucket) % kWorkloadClassCount;
  // A cap bound that is not a number admits no narrowing: the lower bound falls back to
  // the configuration's hard minimum and a missing cap limit to the lower bound itself.
  const float lo =
      num::clamp_or(cpu_min_clock_cap_pct, limits::kClockCapPct, limits::kClockCapPct.min);
  // The floor is clamped to the offset limits; the upper cap bound is at least lo and at most 100.
  const Bounds bounds{limits::kOffsetMv.clamp(cpu_safe_floor_mv), lo,
                      num::min_num(100.0f, num::max_num(lo, cap_limit_pct))};
  const float bonus = num::clamp_or(bandit_bonus, -kMaxBanditBonus, kMaxBanditBonus, 0.0f);

  const BucketStats& s = stats[b];
  std::uint64_t total = 0;
  for (const ArmStats& a : s) total += a.pulls;
  // With total at least 1, log_pulls is never negative; after a single pull it is 0, so no arm
  // gets an exploration term.
  const double n = static_cast<double>(total > 1 ? total : 1);
  const float log_pulls = num::max_num(static_cast<float>(std::log(n)), 0.0f);

  auto pick = [&](std::size_t index) {
    current_arm[b] = index;
    return ArmChoice{index, arms[index].offset_mv, arms[index].cap_pct};
  };

  // A fresh bucket always starts on stock.
  if (s[kStockArm].pulls == 0 && bounds.admits(arms[kStockArm], true)) return pick(kStockArm);

  const std::size_t cur = current_arm[b] < kArmCount ? current_arm[b] : kArmCount - 1;

  auto scan = [&](bool with_caps) {
    std::optional<Best> best;
    for (std::size_t i = 0; i < kArmCount; ++i) {
      if (!bounds.admits(arms[i], with_caps)) continue;
      float score = arm_score(s, i, log_pulls, bonus);
      if (!with_caps && i == kStockArm && s[i].pulls == 0) score = 1.0f;
      if (!num::is_finite(score)) continue;
      if (!best || score > best->score) best = Best{i, score};
    }
    return best;
  };

  // When no arm fits the cap bounds, a second scan checks only the offset floor.
  std::optional<Best> best = scan(true);
  if (!best) best = scan(false);
  // Every score unusable (statistics that are not numbers): stock is the safe pick.
  if (!best) return pick(kStockArm);

  // The current arm stays when it fits both bounds, has been pulled, and its score plus 0.02 beats
  // the best: 1.09 against 1.10 keeps the current arm.
  if (best->index != cur && bounds.admits(arms[cur], true) && s[cur].pulls > 0 &&
      arm_score(s, cur, log_pulls, bonus) + kStickiness > best->score) {
    return pick(cur);
  }
  return pick(best->index);
}

void advance_reward_window(DaemonState& state, const TuningConfig& tuning, const WindowCycle& cycle,
                           float bandit_bonus) {
  auto close_and_choose = [&](float min_seconds, WorkloadClass bucket, float cap_limit) {
    update_arm_reward(state, tuning.target_cpu_temp_c, min_seconds);
    const ArmChoice choice =
        choose_arm(state.arms, state.arm_stats, state.current_arm, bucket, tuning.cpu_safe_floor_mv,
                   tuning.cpu_min_clock_cap_pct, cap_limit, bandit_bonus);
    state.window_arm = choice.index;
    // The window restarts empty, and its credit goes to the arm just chosen.
    state.reward_window = RewardWindow{};
    state.reward_window.bucket = bucket;
  };

  if (cycle.bucket != state.reward_window.bucket) {
    // A bucket change credits the old window only if it lasted at least 5 s, and picks under a cap
    // limit of 100 rather than the mode's limit.
    close_and_choose(kMinPartialWindowS, cycle.bucket, 100.0f);
  }

  RewardWindow& w = state.reward_window;
  w.seconds += cycle.step_s;
  w.sum_mhz += static_cast<double>(cycle.cpu_mhz);
  w.sum_temp_c += static_cast<double>(cycle.raw_cpu_temp_c);
  if (cycle.throttled) w.throttled_s += cycle.step_s;
  w.samples = num::saturating_inc(w.samples);

  if (w.seconds >= kRewardWindowS) {
    // A full window is credited and the next arm is limited by the cap for the state's current
    // thermal mode.
    close_and_choose(kRewardWindowS, cycle.bucket, bandit_cap_limit(state.mode));
  }
}

}  // namespace corvane

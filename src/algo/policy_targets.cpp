/*
 * Turns the thermal mode, the bandit arm, the severities and the configuration into per-domain
 * offset and cap targets. policy_targets picks one of three producers by policy. Conservative and
 * Max Cooling share a fixed table that is limited by the profile's offset limits. The same final
 * limits then apply to every policy: no positive offset, no cap above 100 %, and neutral GPU
 * values without a GPU. The cap floors used by the clamping and emergency modes are the configured
 * minimum caps clamped into the cap range.
 */
#include "algo/policy_targets.h"

#include <algorithm>

#include "config/app_config.h"
#include "config/limits.h"
#include "core/numeric.h"

namespace corvane {
namespace {

// The cap of a clamping mode: `top` at zero severity, down to the cap floor at full
// severity. A severity that is not a number counts as full severity.
float severity_cap(float top, float severity, float cap_floor) {
  // For example, a top of 92, a floor of 60 and a severity of 0.5 give 92 - 0.5 x 32 = 76. A floor
  // above the top leaves the cap at the top.
  const float s = num::clamp_or(severity, 0.0f, 1.0f, 1.0f);
  return top - s * num::max_num(top - cap_floor, 0.0f);
}

float cap_floor_of(float configured_pct) {
  // A configured floor that is not a number becomes 100.
  return num::clamp_or(configured_pct, limits::kClockCapPct, 100.0f);
}

struct FixedRow {
  std::int32_t cpu_mv;
  std::int32_t gpu_mv;
  float cap_pct;  // the cap of every mode but the two clamping ones
};

// Conservative and Max Cooling, rows COOL GLIDE .. DEEP UV, then the clamp parameters.
constexpr FixedRow kConservative[3] = {{-15, -20, 100.0f}, {-25, -35, 98.0f}, {-40, -50, 94.0f}};
constexpr FixedRow kMaxCooling[3] = {{-35, -45, 96.0f}, {-60, -70, 91.0f}, {-85, -95, 85.0f}};

PolicyTargets fixed_table_targets(bool max_cooling, ThermalMode mode, float s_cpu, float s_gpu,
                                  float f_cpu, float f_gpu) {
  PolicyTargets t;
  switch (mode) {
    case ThermalMode::CoolGlide:
    case ThermalMode::SustainedUv:
    case ThermalMode::DeepUv: {
      // The mode's integer value indexes the rows, so COOL GLIDE, SUSTAINED UV and DEEP UV must
      // keep the values 0, 1 and 2 in that order.
      const FixedRow& row = (max_cooling ? kMaxCooling : kConservative)[static_cast<int>(mode)];
      // In these three modes one row cap serves both domains.
      t = {row.cpu_mv, row.cap_pct, row.gpu_mv, row.cap_pct};
      break;
    }
    case ThermalMode::ThermalClamp: {
      const float top = max_cooling ? 82.0f : 92.0f;
      t = {max_cooling ? -95 : -45, severity_cap(top, s_cpu, f_cpu), max_cooling ? -105 : -55,
           severity_cap(top, s_gpu, f_gpu)};
      break;
    }
    case ThermalMode::EmergencyCool: {
      const float least = max_cooling ? 55.0f : 65.0f;
      // Emergency keeps the configured floor but never lets a cap fall below 65 %, or 55 % under
      // Max Cooling. It also backs the undervolt off to a shallow fixed offset.
      t = {max_cooling ? -25 : -15, num::max_num(f_cpu, least), max_cooling ? -30 : -20,
           num::max_num(f_gpu, least)};
      break;
    }
  }
  return t;
}

PolicyTargets auto_adaptive_targets(const PolicyInputs& in, float f_cpu, float f_gpu) {
  const std::int32_t o = in.arm.offset_mv;
  const float k = static_cast<float>(in.arm.cap_pct);
  const std::int32_t q = gpu_offset_for(o);
  switch (in.mode) {
    case ThermalMode::CoolGlide:
      // COOL GLIDE bounds the arm to an offset no deeper than -35 and a cap of at least 96. DEEP
      // UV instead forces an offset of at least -60 depth and a cap of at most 93.
      return {std::max(o, -35), num::max_num(k, 96.0f), std::max(q, -45), num::max_num(k, 96.0f)};
    case ThermalMode::SustainedUv: return {o, num::max_num(k, 88.0f), q, num::max_num(k, 88.0f)};
    case ThermalMode::DeepUv:
      return {std::min(o, -60), num::min_num(k, 93.0f), std::min(q, -70), num::min_num(k, 93.0f)};
    case ThermalMode::ThermalClamp:
      // The clamp cap is the lower of the severity cap counted from 90 and the arm's own cap.
      return {std::min(o, -65), num::min_num(severity_cap(90.0f, in.cpu_severity, f_cpu), k),
              std::min(q, -75), num::min_num(severity_cap(90.0f, in.gpu_severity, f_gpu), k)};
    case ThermalMode::EmergencyCool:
      // Halving truncates toward zero, as integer division does.
      return {std::clamp(in.cpu_verified_mv / 2, -25, 0), num::max_num(f_cpu, 62.0f),
              std::clamp(in.gpu_verified_mv / 2, -30, 0), num::max_num(f_gpu, 62.0f)};
  }
  return {};
}

PolicyTargets manual_targets(const PolicyInputs& in, const TuningConfig& tuning, float f_cpu,
                             float f_gpu) {
  // Manual values pass as typed except in Emergency. There the offsets are halved and each cap is
  // held to the larger of the floor and 65 %, or to the manual cap if that is lower.
  if (in.mode == ThermalMode::EmergencyCool) {
    return {std::clamp(tuning.manual_cpu_uv_mv / 2, -30, 0),
            num::min_num(tuning.manual_cpu_cap_pct, num::max_num(f_cpu, 65.0f)),
            std::clamp(tuning.manual_gpu_uv_mv / 2, -35, 0),
            num::min_num(tuning.manual_gpu_cap_pct, num::max_num(f_gpu, 65.0f))};
  }
  return {tuning.manual_cpu_uv_mv, tuning.manual_cpu_cap_pct, tuning.manual_gpu_uv_mv,
          tuning.manual_gpu_cap_pct};
}

}  // namespace

PolicyProfile policy_profile(ThermalPolicy policy) {
  switch (policy) {
    case ThermalPolicy::Conservative: return {-25, 2.0f, -65, -35, 1.8f, -75};
    case ThermalPolicy::MaxCooling: return {-30, 3.0f, -120, -40, 2.6f, -135};
    // Auto Adaptive and Manual Override share one profile.
    case ThermalPolicy::AutoAdaptive:
    case ThermalPolicy::ManualOverride: return {-35, 2.2f, -110, -45, 2.0f, -125};
  }
  return {};
}

std::int32_t gpu_offset_for(std::int32_t cpu_offset_mv) {
  // The CPU offset is scaled by 1.15 and rounded to an integer: -40 gives -46.
  return num::round_i32(1.15f * static_cast<float>(cpu_offset_mv));
}

PolicyTargets policy_targets(const PolicyInputs& in, const TuningConfig& tuning,
                             const PolicyProfile& profile) {
  const float f_cpu = cap_floor_of(tuning.cpu_min_clock_cap_pct);
  const float f_gpu = cap_floor_of(tuning.gpu_min_clock_cap_pct);

  PolicyTargets t;
  switch (in.policy) {
    case ThermalPolicy::AutoAdaptive: t = auto_adaptive_targets(in, f_cpu, f_gpu); break;
    case ThermalPolicy::Conservative:
    case ThermalPolicy::MaxCooling:
      t = fixed_table_targets(in.policy == ThermalPolicy::MaxCooling, in.mode, in.cpu_severity,
                              in.gpu_severity, f_cpu, f_gpu);
      // Taking the larger, shallower value raises any table offset deeper than the profile's limit
      // up to that limit.
      t.cpu_offset_mv = std::max(t.cpu_offset_mv, profile.cpu_limit_mv);
      t.gpu_offset_mv = std::max(t.gpu_offset_mv, profile.gpu_limit_mv);
      break;
    case ThermalPolicy::ManualOverride: t = manual_targets(in, tuning, f_cpu, f_gpu); break;
  }

  // The user's values arrive as they were typed; nothing positive and no cap above
  // 100 % may leave here, whatever the configuration holds.
  t.cpu_offset_mv = std::min(t.cpu_offset_mv, 0);
  t.gpu_offset_mv = std::min(t.gpu_offset_mv, 0);
  t.cpu_cap_pct = num::min_num(t.cpu_cap_pct, 100.0f);
  t.gpu_cap_pct = num::min_num(t.gpu_cap_pct, 100.0f);

  // Without a GPU, the GPU targets are neutral whatever the policy produced.
  if (!in.gpu_present) {
    t.gpu_offset_mv = 0;
    t.gpu_cap_pct = 100.0f;
  }
  return t;
}

}  // namespace corvane

/*
 * Picks the cycle's thermal mode from the filter's averages and the sample's raw readings, and
 * writes the decision text and per-domain severities. Each domain's limits come from its
 * configured target, and its lead temperature adds a projected rise and the predictor's bonus to
 * the filtered temperature. A bypass check runs first and jumps straight to EmergencyCool.
 * Otherwise escalation compares lead levels, and relaxation compares filtered-temperature levels,
 * against the current mode; the dwell timer in the state gates both.
 */
#include "algo/thermal_modes.h"

#include <algorithm>

#include "algo/daemon_state.h"
#include "config/limits.h"
#include "core/numeric.h"
#include "core/text_format.h"

namespace corvane {
namespace {

constexpr float kEscalationDwellS = 3.0f;
constexpr float kRelaxDwellS = 8.0f;
constexpr float kEmergencyRelaxDwellS = 6.0f;
constexpr float kMaxLeadBonusC = 4.0f;
constexpr float kMaxTrendLeadC = 8.0f;
constexpr float kTrendHorizonS = 3.0f;
constexpr float kBypassLeadMarginC = 2.0f;

// A target that is not a number is read as the lowest target allowed: the most cooling.
float target_within(float target, limits::Range<float> range) {
  return num::clamp_or(target, range, range.min);
}

// Only a rising slope adds, projected over 3 s and capped at 8 °C: an EMA of 80 °C with a slope of
// 1.5 °C/s and no bonus leads at 84.5 °C.
float lead_of(float ema_c, float slope_c_per_s, float bonus_c) {
  return ema_c + num::min_num(kTrendHorizonS * num::max_num(slope_c_per_s, 0.0f), kMaxTrendLeadC) +
         bonus_c;
}

// Levels reach only 3 (ThermalClamp), so EmergencyCool is entered only through the bypass. With a
// target of 82 °C, a lead of 76 °C gives 2 and a lead of 68 °C gives 1.
int escalation_level(float lead_c, const ModeLimits& l) {
  if (lead_c >= l.target_c) return 3;
  if (lead_c >= l.target_c - 6.0f) return 2;
  if (lead_c >= l.target_c - 14.0f) return 1;
  return 0;
}

int relaxation_level(float ema_c, const ModeLimits& l) {
  // Level 4 comes only at or above relax_c, so EmergencyCool stays until the filtered temperature
  // falls below it.
  if (ema_c >= l.relax_c) return 4;
  if (ema_c >= l.target_c - 4.0f) return 3;
  if (ema_c >= l.target_c - 10.0f) return 2;
  if (ema_c >= l.target_c - 18.0f) return 1;
  return 0;
}

float severity(float lead_c, const ModeLimits& l) {
  // The span is at least 1 °C, and a result that is not a number reads as full severity. With T 82
  // and E 92, a lead of 87 °C gives 0.5.
  const float span = num::max_num(l.emergency_c - l.target_c, 1.0f);
  return num::clamp_or((lead_c - l.target_c) / span, 0.0f, 1.0f, 1.0f);
}

}  // namespace

ModeLimits cpu_mode_limits(float target_cpu_temp_c) {
  const float t = target_within(target_cpu_temp_c, limits::kTargetCpuTempC);
  // A target of 82 °C gives E 92 and R 86; a target of 90 °C gives E 95 and R 89 through the caps.
  return {t, num::min_num(t + 10.0f, 95.0f), num::min_num(t + 4.0f, 89.0f)};
}

ModeLimits gpu_mode_limits(float target_gpu_temp_c) {
  const float t = target_within(target_gpu_temp_c, limits::kTargetGpuTempC);
  return {t, num::min_num(t + 9.0f, 88.0f), num::min_num(t + 3.0f, 82.0f)};
}

ModeOutcome choose_thermal_mode(DaemonState& state, const ModeInputs& in) {
  const ThermalFilter& f = state.filter;
  const ModeLimits cpu = cpu_mode_limits(in.target_cpu_temp_c);
  const ModeLimits gpu = gpu_mode_limits(in.target_gpu_temp_c);

  const float cpu_bonus = num::clamp_or(in.cpu_lead_bonus_c, 0.0f, kMaxLeadBonusC, 0.0f);
  const float gpu_bonus = num::clamp_or(in.gpu_lead_bonus_c, 0.0f, kMaxLeadBonusC, 0.0f);
  // The timer counts the filter's last step, at most 5 s, so dwell follows real time.
  state.mode_dwell_s += num::clamp_or(f.last_dt_s, 0.0f, 5.0f, 0.0f);

  ModeOutcome out;
  out.cpu_lead_c = lead_of(f.cpu_temp_ema_c, f.cpu_slope_c_per_s, cpu_bonus);
  out.gpu_lead_c = lead_of(f.gpu_temp_ema_c, f.gpu_slope_c_per_s, gpu_bonus);

  const bool hw_throttling = in.cpu_throttling || (in.gpu_present && in.gpu_throttling);
  const bool bypass = hw_throttling || in.raw_cpu_temp_c >= cpu.emergency_c ||
                      out.cpu_lead_c >= cpu.emergency_c + kBypassLeadMarginC ||
                      (in.gpu_present && (in.raw_gpu_temp_c >= gpu.emergency_c ||
                                          out.gpu_lead_c >= gpu.emergency_c + kBypassLeadMarginC));
  if (bypass) {
    // The timer restarts only on entry, so repeated bypass cycles keep adding dwell toward the
    // later relaxation.
    if (state.mode != ThermalMode::EmergencyCool) {
      state.mode = ThermalMode::EmergencyCool;
      state.mode_dwell_s = 0.0f;
    }
    if (hw_throttling) {
      state.decision.assign("Immediate EmergencyCool bypass: hardware thermal throttling active");
    } else {
      format_into(
          state.decision,
          "Immediate EmergencyCool bypass: temperature limit reached (CPU {:.1f}°C, GPU {:.1f}°C)",
          in.raw_cpu_temp_c, in.raw_gpu_temp_c);
    }
    out.cpu_severity = 1.0f;
    out.gpu_severity = 1.0f;
    return out;
  }

  int e = escalation_level(out.cpu_lead_c, cpu);
  int r = relaxation_level(f.cpu_temp_ema_c, cpu);
  if (in.gpu_present) {
    e = std::max(e, escalation_level(out.gpu_lead_c, gpu));
    r = std::max(r, relaxation_level(f.gpu_temp_ema_c, gpu));
  }

  const ThermalMode m = state.mode;
  const int level = static_cast<int>(m);
  bool held = true;
  // While an escalation waits for its 3 s dwell, relaxation is not tried in the same cycle.
  if (e > level) {
    if (state.mode_dwell_s >= kEscalationDwellS) {
      const ThermalMode next = static_cast<ThermalMode>(e);
      state.mode = next;
      state.mode_dwell_s = 0.0f;
      format_into(state.decision, "Escalated {} -> {} (lead CPU {:.1f}°C, GPU {:.1f}°C)",
                  display_name(m), display_name(next), out.cpu_lead_c, out.gpu_lead_c);
      held = false;
    }
  } else if (r < level) {
    const bool from_emergency = m == ThermalMode::EmergencyCool;
    if (state.mode_dwell_s >= (from_emergency ? kEmergencyRelaxDwellS : kRelaxDwellS)) {
      // EmergencyCool always steps down to ThermalClamp first; other modes may drop several levels
      // at once to r.
      const ThermalMode next =
          from_emergency ? ThermalMode::ThermalClamp : static_cast<ThermalMode>(r);
      state.mode = next;
      state.mode_dwell_s = 0.0f;
      format_into(state.decision,
                  "Relaxed {} -> {} after hysteresis + dwell (EMA CPU {:.1f}°C, GPU {:.1f}°C)",
                  display_name(m), display_name(next), f.cpu_temp_ema_c, f.gpu_temp_ema_c);
      held = false;
    }
  }
  if (held) {
    format_into(state.decision, "Holding {} (dwell {:.1f}s, lead CPU {:.1f}°C, GPU {:.1f}°C)",
                display_name(m), state.mode_dwell_s, out.cpu_lead_c, out.gpu_lead_c);
  }

  out.cpu_severity = severity(out.cpu_lead_c, cpu);
  out.gpu_severity = in.gpu_present ? severity(out.gpu_lead_c, gpu) : 0.0f;
  return out;
}

}  // namespace corvane

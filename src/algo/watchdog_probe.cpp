/*
 * Runs the watchdog's per-domain canary. Each cycle, probe_step decides which offset a domain may
 * use. It moves a trial offset one step deeper than the verified one and promotes it once it has
 * run long enough under both load and low load. end_probe clears a trial, probe_progress reports
 * the least complete of the three timers, and compose_status_decision prefixes the mode decision
 * when either domain is locked.
 */
#include "algo/watchdog_probe.h"

#include <algorithm>

#include "config/limits.h"
#include "core/numeric.h"
#include "core/text_format.h"

namespace corvane {
namespace {

float progress_share(float seconds, float needed) {
  return num::clamp_or(seconds / needed, 0.0f, 1.0f, 0.0f);
}

}  // namespace

std::string_view variant_name(const CanaryReason& reason) {
  switch (reason.tag()) {
    case 0: return "None";
    case 1: return "ProbeStarted";
    case 2: return "Validated";
    case 3: return "ThermalOrStabilityFault";
    case 4: return "DirtyBootRecovery";
    case 5: return "SafeModeLocked";
    case 6: return "UnlockedByUser";
  }
  return "None";
}

DomainWatchdogState DomainWatchdogState::fresh(std::string_view name,
                                               std::int32_t configured_floor_mv) {
  DomainWatchdogState d;
  d.domain_name = std::string(name);
  d.safe_floor_mv = limits::kOffsetMv.clamp(configured_floor_mv);
  return d;
}

std::int32_t floor_in_force(const DomainWatchdogState& domain, std::int32_t tuning_floor_mv) {
  // Offsets are negative, so the larger, shallower floor wins: -120 mV and -100 mV give -100 mV.
  return std::max(limits::kOffsetMv.clamp(domain.safe_floor_mv),
                  limits::kOffsetMv.clamp(tuning_floor_mv));
}

ProbeResult probe_step(DomainWatchdogState& d, std::int32_t wanted_mv, std::int32_t tuning_floor_mv,
                       float load_pct, float dt_s, bool live) {
  const std::int32_t configured = limits::kOffsetMv.clamp(tuning_floor_mv);
  d.safe_floor_mv = limits::kOffsetMv.clamp(d.safe_floor_mv);
  const std::int32_t floor = std::max(d.safe_floor_mv, configured);
  // Raising the floor pulls the verified offset up with it.
  d.verified_stable_mv = std::clamp(d.verified_stable_mv, floor, 0);

  if (d.safe_mode_locked) {
    end_probe(d);
    // A locked domain runs at 0 mV stock, with no trial kept.
    return {0, false};
  }

  const std::int32_t wanted = std::clamp(wanted_mv, floor, 0);
  // A wanted offset no deeper than the verified one is used as is. It is reported as changed only
  // when a trial was dropped.
  if (wanted >= d.verified_stable_mv) {
    const bool changed = d.pending_mv.has_value();
    if (changed) end_probe(d);
    return {wanted, changed};
  }

  // A step time that is not a number credits no probe time, and a long step counts at most
  // kMaxProbeStepS.
  const float step_s = num::is_finite(dt_s) ? num::clamp(dt_s, 0.0f, kMaxProbeStepS) : 0.0f;
  const bool loaded =
      num::is_finite(load_pct) && num::clamp(load_pct, 0.0f, 100.0f) >= kProbeLoadedPct;

  if (!d.pending_mv) {
    // The trial goes one step below the verified offset but never deeper than the wanted offset or
    // the floor.
    const std::int32_t target = std::max({d.verified_stable_mv - kProbeStepMv, wanted, floor});
    d.pending_mv = target;
    d.probe_wall_s = 0.0f;
    d.probe_loaded_s = 0.0f;
    d.probe_low_load_s = 0.0f;
    d.dirty_boot_flag = live;
    d.last_reason = CanaryReason{CanaryReason::ProbeStarted{target}};
    return {target, true};
  }

  // A floor raised during a trial ends the trial at the floor.
  if (*d.pending_mv < floor) {
    end_probe(d);
    return {floor, true};
  }
  // A trial offset above 0 mV can only come from a damaged state file; it is never
  // returned (nothing positive is ever written): the probe is dropped and the cycle
  // keeps the verified offset.
  if (*d.pending_mv > 0) {
    end_probe(d);
    return {d.verified_stable_mv, true};
  }

  const std::int32_t p = *d.pending_mv;
  d.probe_wall_s += step_s;
  if (loaded) {
    d.probe_loaded_s += step_s;
  } else {
    d.probe_low_load_s += step_s;
  }
  // Each step counts as either loaded or low-load, so a trial needs time of both kinds as well as
  // total wall time.
  if (d.probe_wall_s >= kProbeWallS && d.probe_loaded_s >= kProbeLoadedS &&
      d.probe_low_load_s >= kProbeLowLoadS) {
    d.verified_stable_mv = p;
    end_probe(d);
    // A promotion clears the fault count.
    d.consecutive_faults = 0;
    d.last_reason = CanaryReason{CanaryReason::Validated{p}};
    return {p, true};
  }
  return {p, false};
}

void end_probe(DomainWatchdogState& d) {
  d.pending_mv.reset();
  d.probe_wall_s = 0.0f;
  d.probe_loaded_s = 0.0f;
  d.probe_low_load_s = 0.0f;
  d.dirty_boot_flag = false;
}

float probe_progress(const DomainWatchdogState& d) {
  // With no trial, progress reads as complete unless the domain is locked.
  if (!d.pending_mv) return d.safe_mode_locked ? 0.0f : 1.0f;
  return std::min({progress_share(d.probe_wall_s, kProbeWallS),
                   progress_share(d.probe_loaded_s, kProbeLoadedS),
                   progress_share(d.probe_low_load_s, kProbeLowLoadS)});
}

void unlock_domain(DomainWatchdogState& d) {
  d.safe_mode_locked = false;
  d.consecutive_faults = 0;
  d.last_reason = CanaryReason{CanaryReason::UnlockedByUser{}};
}

std::uint32_t max_consecutive_faults(const DomainWatchdogState& cpu,
                                     const DomainWatchdogState& gpu) {
  return std::max(cpu.consecutive_faults, gpu.consecutive_faults);
}

void compose_status_decision(std::string& out, const DomainWatchdogState& cpu,
                             const DomainWatchdogState& gpu, std::string_view mode_decision) {
  if (cpu.safe_mode_locked || gpu.safe_mode_locked) {
    format_into(out, "SAFE MODE LOCKED (0 mV stock after {} consecutive faults) — {}",
                max_consecutive_faults(cpu, gpu), mode_decision);
  } else {
    out.assign(mode_decision);
  }
}

}  // namespace corvane

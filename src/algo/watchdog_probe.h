#pragma once
// The probe step: a domain goes deeper than its validated offset only 5 mV at a time,
// and a step is validated only after 90 s on trial, 30 s of them under load (35 % or
// more) and 10 s at low load.

#include <cstdint>
#include <string>
#include <string_view>

#include "algo/watchdog_domain.h"

namespace corvane {

inline constexpr std::int32_t kProbeStepMv = 5;
inline constexpr float kProbeWallS = 90.0f;
inline constexpr float kProbeLoadedS = 30.0f;
inline constexpr float kProbeLowLoadS = 10.0f;
inline constexpr float kProbeLoadedPct = 35.0f;
inline constexpr float kMaxProbeStepS = 5.0f;

struct ProbeResult {
  std::int32_t offset_mv = 0;  // the offset the domain may use this cycle, <= 0
  bool changed = false;        // the record changed in a way the state file must see
  friend bool operator==(const ProbeResult&, const ProbeResult&) = default;
};

// wanted_mv: the policy's offset before coupling; tuning_floor_mv: the configured floor
// (unclamped); load_pct: the filtered load of the domain; dt_s: the filter's step time;
// live: the control mode is Live Hardware.
ProbeResult probe_step(DomainWatchdogState& domain, std::int32_t wanted_mv,
                       std::int32_t tuning_floor_mv, float load_pct, float dt_s, bool live);

// 0..1: how much of the validation the running probe has done; without a probe 0 when
// locked, else 1.
float probe_progress(const DomainWatchdogState& domain);

// Ends the domain's probe, whatever ends it (promotion, cancellation, a counted fault, a
// lock, a clean exit): no trial offset, the three timers 0, not dirty. The offsets, floor,
// fault count, lock and reason stay.
void end_probe(DomainWatchdogState& domain);

// The user's unlock: not locked, no faults, reason UnlockedByUser. Offsets, floor and
// timers stay.
void unlock_domain(DomainWatchdogState& domain);

// The floor in force for a domain: the shallower of its watchdog floor and the
// configured floor, both clamped to -150..0.
std::int32_t floor_in_force(const DomainWatchdogState& domain, std::int32_t tuning_floor_mv);

std::uint32_t max_consecutive_faults(const DomainWatchdogState& cpu,
                                     const DomainWatchdogState& gpu);

// The decision text the status shows: with either domain locked, "SAFE MODE LOCKED (0 mV
// stock after {} consecutive faults) — {}" around the mode decision, otherwise the mode
// decision alone. Written into `out`, reusing its storage.
void compose_status_decision(std::string& out, const DomainWatchdogState& cpu,
                             const DomainWatchdogState& gpu, std::string_view mode_decision);

}  // namespace corvane

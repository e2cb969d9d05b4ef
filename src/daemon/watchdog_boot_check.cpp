#include "daemon/watchdog_boot_check.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace corvane {
namespace {

constexpr std::uint32_t kLockAfterFaults = 3;

bool faulted(const DomainWatchdogState& d) { return d.pending_mv.has_value() || d.dirty_boot_flag; }

void lock_at_stock(DomainWatchdogState& d) {
  d.safe_mode_locked = true;
  d.verified_stable_mv = 0;
  d.last_reason.value = CanaryReason::SafeModeLocked{d.consecutive_faults};
}

// A rejected file still tells whether a domain was locked and how far its floor was
// raised: both only ever make the domain safer, so they are kept.
void apply_salvage(const DomainSalvage& s, DomainWatchdogState& d) {
  d.safe_floor_mv = std::max(d.safe_floor_mv, s.safe_floor_mv);
  if (s.safe_mode_locked) {
    d.consecutive_faults = s.consecutive_faults;
    lock_at_stock(d);
  }
}

}  // namespace

void back_off_faulted_record(DomainWatchdogState& d) {
  if (d.consecutive_faults < std::numeric_limits<std::uint32_t>::max()) ++d.consecutive_faults;
  const std::optional<std::int32_t> pending = d.pending_mv;
  d.pending_mv.reset();
  d.probe_wall_s = 0.0f;
  d.probe_loaded_s = 0.0f;
  d.probe_low_load_s = 0.0f;
  d.dirty_boot_flag = false;

  const std::int64_t verified = d.verified_stable_mv;
  const std::int64_t floor = d.safe_floor_mv;
  std::int64_t new_verified = 0;
  std::int64_t new_floor = 0;
  if (pending) {
    new_floor = std::min(
        std::max(floor, std::min(std::max(std::int64_t{*pending} + 5, verified), std::int64_t{0})),
        std::int64_t{0});
    new_verified = std::min(std::max(verified, new_floor), std::int64_t{0});
  } else {
    new_verified = std::min(verified + 10, std::int64_t{0});
    new_floor = std::min(std::max(floor, new_verified), std::int64_t{0});
  }
  // Both lie within the 32-bit range: each is at most 0 and at least one of the inputs.
  d.safe_floor_mv = static_cast<std::int32_t>(new_floor);
  d.verified_stable_mv = static_cast<std::int32_t>(new_verified);

  // A lock the file already recorded is never lost to a later fault.
  if (d.consecutive_faults >= kLockAfterFaults || d.safe_mode_locked) {
    lock_at_stock(d);
  } else {
    d.last_reason.value = CanaryReason::DirtyBootRecovery{d.verified_stable_mv, d.safe_floor_mv};
  }
}

bool watchdog_boot_check(const WatchdogFileRead& file, DomainWatchdogState& cpu,
                         DomainWatchdogState& gpu, AppConfig& config) {
  if (!file.state) {
    if (file.salvage) {
      apply_salvage(file.salvage->cpu, cpu);
      apply_salvage(file.salvage->gpu, gpu);
    }
    return false;
  }
  cpu = file.state->cpu;
  gpu = file.state->gpu;

  if (!file.state->clean_shutdown) {
    for (DomainWatchdogState* d : {&cpu, &gpu}) {
      if (!d->dirty_boot_flag && !d->pending_mv && d->verified_stable_mv < 0)
        d->dirty_boot_flag = true;
    }
  }
  bool any = false;
  for (DomainWatchdogState* d : {&cpu, &gpu}) {
    if (!faulted(*d)) continue;
    back_off_faulted_record(*d);
    any = true;
  }
  if (any) config.tuning.control_mode = ControlMode::Simulation;
  return any;
}

}  // namespace corvane

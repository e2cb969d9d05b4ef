#include "daemon/watchdog_boot_check.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "algo/watchdog_probe.h"
#include "config/limits.h"
#include "core/text_format.h"
#include "platform/kept_file.h"

namespace corvane {
namespace {

constexpr std::uint32_t kLockAfterFaults = 3;

bool faulted(const DomainWatchdogState& d) { return d.pending_mv.has_value() || d.dirty_boot_flag; }

void lock_at_stock(DomainWatchdogState& d) {
  d.safe_mode_locked = true;
  d.verified_stable_mv = 0;
  d.last_reason.value = CanaryReason::SafeModeLocked{d.consecutive_faults};
}

// A record as read, held to what any run of the program can have written: a floor and
// a verified offset within -150..0 mV, and no unlocked record with three faults or more
// (only a lock ends such a run of faults; the unlock resets the count).
void hold_to_written_values(DomainWatchdogState& d) {
  d.safe_floor_mv = limits::kOffsetMv.clamp(d.safe_floor_mv);
  d.verified_stable_mv = limits::kOffsetMv.clamp(d.verified_stable_mv);
  if (d.consecutive_faults >= kLockAfterFaults && !d.safe_mode_locked) lock_at_stock(d);
}

// A damaged file cannot say whether a domain was locked: both are, at stock. What it still
// shows of floors and fault counts is kept, as far as it is safer than a fresh record.
void lock_after_damage(const std::optional<DomainSalvage>& s, DomainWatchdogState& d) {
  if (s) {
    d.safe_floor_mv = std::max(d.safe_floor_mv, limits::kOffsetMv.clamp(s->safe_floor_mv));
    d.consecutive_faults = std::max(d.consecutive_faults, s->consecutive_faults);
  }
  end_probe(d);
  lock_at_stock(d);
}

// `memory` held to `file` wherever the file is stricter.
void hold_stricter(DomainWatchdogState& memory, const DomainWatchdogState& file) {
  const DomainWatchdogState before = memory;
  memory.safe_floor_mv = std::max(memory.safe_floor_mv, file.safe_floor_mv);
  memory.verified_stable_mv =
      std::max({memory.verified_stable_mv, file.verified_stable_mv, memory.safe_floor_mv});
  memory.consecutive_faults = std::max(memory.consecutive_faults, file.consecutive_faults);
  if (memory.safe_floor_mv != before.safe_floor_mv ||
      memory.verified_stable_mv != before.verified_stable_mv) {
    end_probe(memory);  // it was stepping from values that no longer hold
  }
  if (memory.safe_mode_locked || file.safe_mode_locked ||
      memory.consecutive_faults >= kLockAfterFaults) {
    end_probe(memory);
    lock_at_stock(memory);
  }
}

}  // namespace

void back_off_faulted_record(DomainWatchdogState& d) {
  if (d.consecutive_faults < std::numeric_limits<std::uint32_t>::max()) ++d.consecutive_faults;
  const std::optional<std::int32_t> pending = d.pending_mv;
  end_probe(d);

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

BootCheckResult watchdog_boot_check(const WatchdogFileRead& file, DomainWatchdogState& cpu,
                                    DomainWatchdogState& gpu, AppConfig& config) {
  BootCheckResult result;
  if (file.damage) {
    lock_after_damage(file.salvage ? std::optional(file.salvage->cpu) : std::nullopt, cpu);
    lock_after_damage(file.salvage ? std::optional(file.salvage->gpu) : std::nullopt, gpu);
    result.write_now = true;
    result.lock_note = damaged_watchdog_lock_note(file);
    return result;
  }
  if (!file.state) return result;
  cpu = file.state->cpu;
  gpu = file.state->gpu;
  for (DomainWatchdogState* d : {&cpu, &gpu}) hold_to_written_values(*d);

  if (!file.state->clean_shutdown) {
    for (DomainWatchdogState* d : {&cpu, &gpu}) {
      if (!d->dirty_boot_flag && !d->pending_mv && d->verified_stable_mv < 0)
        d->dirty_boot_flag = true;
    }
  }
  for (DomainWatchdogState* d : {&cpu, &gpu}) {
    if (!faulted(*d)) continue;
    back_off_faulted_record(*d);
    result.dirty_exit = true;
  }
  if (result.dirty_exit) config.tuning.control_mode = ControlMode::Simulation;
  // The note stays while the lock it explains does.
  if (cpu.safe_mode_locked || gpu.safe_mode_locked) result.lock_note = file.state->lock_note;
  result.write_now =
      cpu != file.state->cpu || gpu != file.state->gpu || result.lock_note != file.state->lock_note;
  return result;
}

LateReadResult take_in_late_watchdog_read(const WatchdogFileRead& late, DaemonState& state) {
  LateReadResult result;
  if (late.unread) return result;
  result.taken = true;
  // The boot check on copies: it replaces them with the file's records when the file
  // reads, and locks them (keeping what still shows) when it is damaged.
  DomainWatchdogState cpu = state.cpu_domain;
  DomainWatchdogState gpu = state.gpu_domain;
  AppConfig unused;
  const BootCheckResult check = watchdog_boot_check(late, cpu, gpu, unused);
  hold_stricter(state.cpu_domain, cpu);
  hold_stricter(state.gpu_domain, gpu);
  const bool locked = state.cpu_domain.safe_mode_locked || state.gpu_domain.safe_mode_locked;
  if (locked && !state.watchdog_lock_note) state.watchdog_lock_note = check.lock_note;
  result.dirty_exit = check.dirty_exit;
  if (check.dirty_exit || (late.state && late.state->simulation_owed)) state.simulation_owed = true;
  return result;
}

std::string damaged_watchdog_where(const WatchdogFileRead& file) {
  if (file.kept_as) return kept_aside_text(*file.kept_as);
  if (file.keep_error) return kept_aside_text(Error{*file.keep_error});
  return "left in place";
}

std::string damaged_watchdog_log_line(const WatchdogFileRead& file) {
  if (file.unread) {
    return format(
        "watchdog_state.json {}; it was left in place and is read again before anything "
        "replaces it. CPU and GPU undervolt start locked at stock.",
        file.damage.value_or("could not be read"));
  }
  return format(
      "watchdog_state.json is damaged ({}); {}. CPU and GPU undervolt start locked at stock.",
      file.damage.value_or(""), damaged_watchdog_where(file));
}

std::string damaged_watchdog_event_text(const WatchdogFileRead& file) {
  if (file.unread) {
    return "Watchdog state file could not be read; CPU and GPU undervolt locked at stock until "
           "unlocked in Settings.";
  }
  return format(
      "Watchdog state file damaged ({}); CPU and GPU undervolt locked at stock until unlocked in "
      "Settings.",
      damaged_watchdog_where(file));
}

std::string damaged_watchdog_lock_note(const WatchdogFileRead& file) {
  if (file.unread) {
    return format(
        "At start watchdog_state.json {}, so the fault counts and locks it holds were not known: "
        "CPU and GPU undervolt are locked at stock, and its records are kept once it reads. "
        "Unlock only once the machine has run stable.",
        file.damage.value_or("could not be read"));
  }
  return format(
      "watchdog_state.json was damaged ({}), so the fault counts and locks it held could not be "
      "read: CPU and GPU undervolt are locked at stock. Unlock only once the machine has run "
      "stable.",
      damaged_watchdog_where(file));
}

}  // namespace corvane

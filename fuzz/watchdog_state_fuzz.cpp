// Arbitrary bytes as watchdog_state.json: the reader, the salvage of a rejected file and
// the boot check on whatever was read. Nothing may crash or overflow; an accepted file
// must write out and read back equal; after the boot check every record the daemon
// starts from is at most 0 mV, and a faulted or locked record carries no probe.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "config/app_config.h"
#include "daemon/watchdog_boot_check.h"
#include "daemon/watchdog_disk_state.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

void check_started_record(const corvane::DomainWatchdogState& d, bool faulted_before) {
  if (faulted_before) {
    check(!d.pending_mv && !d.dirty_boot_flag);
    check(d.verified_stable_mv <= 0 && d.safe_floor_mv <= 0);
    check(d.probe_wall_s == 0.0f && d.probe_loaded_s == 0.0f && d.probe_low_load_s == 0.0f);
  }
  if (d.safe_mode_locked && faulted_before) check(d.verified_stable_mv == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  corvane::WatchdogFileRead file;
  if (auto parsed = corvane::watchdog_state_from_json(text)) {
    auto written = corvane::watchdog_state_to_json(*parsed);
    check(written.ok());
    auto again = corvane::watchdog_state_from_json(*written);
    check(again.ok() && *again == *parsed);
    file.state = *parsed;
  } else {
    // As the start-up read reports a file that is there but rejected.
    file.damage = "rejected";
    if (auto salvage = corvane::salvage_watchdog_state(text)) file.salvage = *salvage;
  }

  corvane::AppConfig config;
  auto cpu = corvane::DomainWatchdogState::fresh("CPU", config.tuning.cpu_safe_floor_mv);
  auto gpu = corvane::DomainWatchdogState::fresh("GPU", config.tuning.gpu_safe_floor_mv);
  const corvane::BootCheckResult result = corvane::watchdog_boot_check(file, cpu, gpu, config);
  const bool any = result.dirty_exit;
  if (file.state) {
    const auto faulted = [&](const corvane::DomainWatchdogState& d) {
      return d.pending_mv.has_value() || d.dirty_boot_flag ||
             (!file.state->clean_shutdown && d.verified_stable_mv < 0);
    };
    check(any == (faulted(file.state->cpu) || faulted(file.state->gpu)));
    check_started_record(cpu, faulted(file.state->cpu));
    check_started_record(gpu, faulted(file.state->gpu));
  } else {
    // A damaged file locks both domains at stock, whatever it still shows.
    check(!any && result.write_now);
    for (const corvane::DomainWatchdogState* d : {&cpu, &gpu}) {
      check(d->safe_mode_locked && d->verified_stable_mv == 0 && !d->pending_mv);
      check(d->safe_floor_mv <= 0);
    }
  }
  if (any) check(config.tuning.control_mode == corvane::ControlMode::Simulation);
  return 0;
}

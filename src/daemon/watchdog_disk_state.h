#pragma once
// The root of watchdog_state.json: both watchdog records and whether the image was taken
// in a clean state. Built from the daemon's memory whenever a probe changes a record,
// and in a cleaned form at shutdown and on the emergency reset.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "algo/watchdog_domain.h"
#include "core/result.h"

namespace corvane {

struct DaemonState;

inline constexpr std::uint32_t kWatchdogSchemaVersion = 1;

struct WatchdogDiskState {
  std::uint32_t schema_version = kWatchdogSchemaVersion;  // not checked on reading
  std::uint64_t saved_at_unix = 0;  // the last cycle's wall clock; nothing reads it back
  bool clean_shutdown = true;       // neither record dirty when the image was built
  DomainWatchdogState cpu;
  DomainWatchdogState gpu;
  // Why the domains are locked when the fault counts alone do not say it (a damaged
  // file): shown with the recovery notice until the unlock. Written only when set, so
  // files without it read and look as before.
  std::optional<std::string> lock_note;
  // Simulation mode was forced (after an unclean exit, or by the boot recovery) and
  // config.json could not be saved with it: every start forces it again, and says why,
  // until a save of config.json succeeds. Written only when set, so files without it read
  // and look as before, and a copy that does not know the key skips it.
  bool simulation_owed = false;

  friend bool operator==(const WatchdogDiskState&, const WatchdogDiskState&) = default;
};

// The image of the controller state's two records.
WatchdogDiskState watchdog_disk_state(const DaemonState& state);

// Marks a clean shutdown on the image: no pending probes, timers 0, nothing dirty. The
// verified offsets, floors, fault counts, locks, reasons, notes and time stamp stay.
void mark_clean(WatchdogDiskState& image);

// The file's text: pretty-printed JSON, keys in declaration order. Fails only on a
// domain name that is not UTF-8.
Result<std::string> watchdog_state_to_json(const WatchdogDiskState& image);

// The strict reader of the file. Timers written as null (the writer's form of a number
// that is not finite) read as 0.
Result<WatchdogDiskState> watchdog_state_from_json(std::string_view text);

// What a rejected file still tells about the safety of each domain, read leniently (only
// these keys, everything else skipped): a lock, its fault count and a raised floor.
struct DomainSalvage {
  bool safe_mode_locked = false;
  std::uint32_t consecutive_faults = 0;
  std::int32_t safe_floor_mv = -150;  // the deepest floor when none could be read
};
struct WatchdogSalvage {
  DomainSalvage cpu;
  DomainSalvage gpu;
};
Result<WatchdogSalvage> salvage_watchdog_state(std::string_view text);

}  // namespace corvane

#pragma once
// Everything the daemon makes visible to the window, behind one reader-writer lock in a
// shared pointer: the daemon writes once per cycle and once per event; the window
// clones the whole record once per frame.

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/clock.h"
#include "core/poisonable_lock.h"
#include "daemon/algorithm_status.h"
#include "daemon/event_log.h"
#include "hardware/hardware_info.h"
#include "daemon/telemetry_sample.h"

namespace corvane {

inline constexpr std::size_t kHistoryCapacity = 600;

struct SharedState {
  TelemetrySample latest;
  std::deque<TelemetrySample> history;  // oldest first
  HardwareInfo hardware;
  AlgorithmStatus algorithm;
  EventLog events;  // newest first
  // Set for the whole run when this instance may not write (another instance holds the
  // machine-wide hardware lock): why. The window says so for as long as it runs.
  std::optional<std::string> read_only_reason;
  // How often the daemon forced Simulation mode on its own while running (a boot recovery
  // from a baseline snapshot read late): the window's control mode follows each time.
  std::uint32_t simulation_forced = 0;

  // The initial value: a placeholder sample ("Detecting CPU...") and empty status.
  static SharedState initial();
};

using SharedStatus = std::shared_ptr<PoisonableLock<SharedState>>;

SharedStatus make_shared_status(SharedState initial);

// The daemon's publish step: `latest`, `hardware` and `algorithm` replaced, the sample
// appended to the history (the oldest dropped beyond 600). The hardware copy is made by
// the caller, outside the lock. With a poisoned lock nothing is published; returns
// whether it was.
bool publish_cycle(const SharedStatus& status, TelemetrySample sample, HardwareInfo hardware,
                   AlgorithmStatus algorithm);

// The window's per-frame copy, taken whole in one deep copy under the read lock (which
// is never held while the window draws); the initial value when the lock is poisoned or
// there is no status at all, so the window keeps running.
SharedState snapshot_shared_state(const SharedStatus& status);
// The same copy into `out`, which keeps its storage from one frame to the next: once the
// history and the log are full, a copy allocates nothing (unless a text outgrows the
// storage of the one it replaces).
void snapshot_shared_state_into(const SharedStatus& status, SharedState& out);

// Adds an entry stamped with the current local time; with a poisoned lock the entry is
// dropped silently.
// The daemon forced Simulation mode on its own: the window follows.
void note_simulation_forced(const SharedStatus& status);

void push_event(const SharedStatus& status, std::string_view category, std::string message,
                bool warning, const Clock& clock = system_clock());

}  // namespace corvane

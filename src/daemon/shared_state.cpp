/*
 * Holds the status the daemon publishes and the window reads, behind a lock. It covers a
 * placeholder start value, each cycle's sample with a bounded history, copies for readers, a count
 * of forced Simulations, and events. Copies fall back to the placeholder when the status is null
 * or its read returns no value.
 */
#include "daemon/shared_state.h"

namespace corvane {

// Placeholder until the first sample: its readings are fixed values marked as estimated, and the
// hardware's GPU name is emptied.
SharedState SharedState::initial() {
  SharedState state;
  TelemetrySample& s = state.latest;
  s.time_label = "--:--:--";
  s.cpu_name = "Detecting CPU...";
  s.gpu_name = "Detecting GPU...";
  s.gpu_throttle_reasons = "None";
  s.cpu_temp_c = 48.0f;
  s.gpu_temp_c = 45.0f;
  s.cpu = DomainReadout{};
  s.gpu = DomainReadout{};
  s.throttle_free_pct = 100.0f;
  s.cpu_estimated = true;
  s.temp_source = TempSource::Estimator;
  state.hardware = HardwareInfo{};
  state.hardware.gpu_name.clear();
  return state;
}

SharedStatus make_shared_status(SharedState initial) {
  return std::make_shared<PoisonableLock<SharedState>>(std::move(initial));
}

bool publish_cycle(const SharedStatus& status, TelemetrySample sample, HardwareInfo hardware,
                   AlgorithmStatus algorithm) {
  return status->write([&](SharedState& state) {
    state.latest = sample;
    state.hardware = std::move(hardware);
    state.algorithm = std::move(algorithm);
    // Moved only after latest took its copy; once the history exceeds kHistoryCapacity, the oldest
    // samples leave from the front.
    state.history.push_back(std::move(sample));
    while (state.history.size() > kHistoryCapacity) state.history.pop_front();
  });
}

SharedState snapshot_shared_state(const SharedStatus& status) {
  if (!status) return SharedState::initial();
  auto copy = status->read([](const SharedState& state) { return state; });
  if (!copy) return SharedState::initial();
  return std::move(*copy);
}

void snapshot_shared_state_into(const SharedStatus& status, SharedState& out) {
  // Assigned, not constructed: the strings and the history's blocks are reused.
  const bool copied = status && status
                                    ->read([&](const SharedState& state) {
                                      out = state;
                                      return true;
                                    })
                                    .has_value();
  // A null status or an empty read leaves out holding the placeholder rather than stale data.
  if (!copied) out = SharedState::initial();
}

void note_simulation_forced(const SharedStatus& status) {
  // The write's result is ignored here.
  status->write([](SharedState& state) { ++state.simulation_forced; });
}

void push_event(const SharedStatus& status, std::string_view category, std::string message,
                bool warning, const Clock& clock) {
  // The time is read before the lock is taken.
  EventLogEntry entry{format_time_of_day(clock.local_now()), std::string(category),
                      std::move(message), warning};
  status->write([&](SharedState& state) { add_newest_event(state.events, std::move(entry)); });
}

}  // namespace corvane

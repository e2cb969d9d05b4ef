/*
 * Copies the whole shared state inside read's callback. A null handle or a failed read yields the
 * initial state.
 */
#include "app/status_snapshot.h"

namespace corvane {

SharedState snapshot_status(const SharedStatus& status) {
  if (!status) return SharedState::initial();
  std::optional<SharedState> copy = status->read([](const SharedState& state) { return state; });
  return copy ? std::move(*copy) : SharedState::initial();
}

}  // namespace corvane

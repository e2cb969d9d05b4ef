#pragma once
// The frame's own copy of what the daemon published, taken under the read lock in one
// deep copy; the lock is never held while the window draws.

#include "daemon/shared_state.h"

namespace corvane {

// A copy of the whole status; the initial status when it cannot be read (poisoned lock,
// no status at all), so the window keeps running.
SharedState snapshot_status(const SharedStatus& status);

}  // namespace corvane

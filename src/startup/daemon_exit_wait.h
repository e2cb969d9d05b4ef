#pragma once
// Asking the daemon to stop when the session or the console goes away: the process may
// be ended soon after, so the wait for the daemon's restore is bounded.

#include <chrono>

#include "core/channel.h"
#include "daemon/daemon_command.h"

namespace corvane {

// Sends Shutdown and waits until the daemon has dropped its end of the channel (its
// shutdown, with the stock restore and the watchdog save, is then done) or the time is
// up. True when the daemon ended in time.
bool shutdown_daemon_bounded(const Sender<DaemonCommand>& commands,
                             std::chrono::milliseconds limit);

}  // namespace corvane

/*
 * Sends the daemon Shutdown, then checks every 20 ms whether its receiving end is still alive,
 * giving up at a steady-clock deadline.
 */
#include "startup/daemon_exit_wait.h"

#include <thread>

namespace corvane {

bool shutdown_daemon_bounded(const Sender<DaemonCommand>& commands,
                             std::chrono::milliseconds limit) {
  (void)commands.send(DaemonCommand{DaemonCommand::Shutdown{}});
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (commands.receiver_alive()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

}  // namespace corvane

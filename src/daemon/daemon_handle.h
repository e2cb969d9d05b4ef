#pragma once
// What the window holds of the daemon: the command sender, the shared status and the
// thread. Releasing the handle shuts the daemon down and waits for it, so the daemon
// never outlives the last owner of its handle. Move-only: a moved-from handle owns
// nothing and does nothing.

#include <optional>
#include <thread>

#include "core/channel.h"
#include "daemon/daemon_command.h"
#include "daemon/shared_state.h"

namespace corvane {

class DaemonHandle {
 public:
  DaemonHandle() = default;
  DaemonHandle(Sender<DaemonCommand> sender, SharedStatus shared, std::thread thread);
  DaemonHandle(DaemonHandle&& other) noexcept;
  DaemonHandle& operator=(DaemonHandle&& other) noexcept;
  DaemonHandle(const DaemonHandle&) = delete;
  DaemonHandle& operator=(const DaemonHandle&) = delete;
  // request_daemon_shutdown, then the members are released.
  ~DaemonHandle();

  // False when the daemon has ended (the command is dropped).
  bool send(DaemonCommand command) const { return sender_.send(std::move(command)); }
  const Sender<DaemonCommand>& sender() const { return sender_; }
  const SharedStatus& shared() const { return shared_; }
  // The thread has not been joined yet.
  bool holds_thread() const { return thread_.has_value(); }

  // Sends Shutdown (a failed send is ignored) and, while the thread is still held, takes
  // it out and waits for it to end. A second call only sends.
  friend void request_daemon_shutdown(DaemonHandle& handle);

 private:
  Sender<DaemonCommand> sender_;
  SharedStatus shared_;
  std::optional<std::thread> thread_;
};

void request_daemon_shutdown(DaemonHandle& handle);

}  // namespace corvane

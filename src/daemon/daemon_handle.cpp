#include "daemon/daemon_handle.h"

namespace corvane {

DaemonHandle::DaemonHandle(Sender<DaemonCommand> sender, SharedStatus shared, std::thread thread)
    : sender_(std::move(sender)), shared_(std::move(shared)) {
  if (thread.joinable()) thread_.emplace(std::move(thread));
}

DaemonHandle::DaemonHandle(DaemonHandle&& other) noexcept
    : sender_(std::move(other.sender_)),
      shared_(std::move(other.shared_)),
      thread_(std::move(other.thread_)) {
  other.thread_.reset();
}

DaemonHandle& DaemonHandle::operator=(DaemonHandle&& other) noexcept {
  if (this != &other) {
    request_daemon_shutdown(*this);
    sender_ = std::move(other.sender_);
    shared_ = std::move(other.shared_);
    thread_ = std::move(other.thread_);
    other.thread_.reset();
  }
  return *this;
}

DaemonHandle::~DaemonHandle() { request_daemon_shutdown(*this); }

void request_daemon_shutdown(DaemonHandle& handle) {
  (void)handle.sender_.send(DaemonCommand{DaemonCommand::Shutdown{}});
  if (!handle.thread_) return;
  std::thread thread = std::move(*handle.thread_);
  handle.thread_.reset();
  if (!thread.joinable()) return;
  // Joining oneself would never return; the daemon never holds its own handle, but a
  // handle released on the daemon thread must not hang it.
  if (thread.get_id() == std::this_thread::get_id()) {
    thread.detach();
    return;
  }
  thread.join();
}

}  // namespace corvane

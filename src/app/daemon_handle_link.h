#pragma once
// The application object's end of the daemon, made of the handle start-up returns.
// Dropping it releases the handle, which shuts the daemon down and waits for it.

#include <utility>

#include "app/app_init.h"
#include "daemon/daemon_handle.h"

namespace corvane {

class DaemonHandleLink final : public DaemonLink {
 public:
  explicit DaemonHandleLink(DaemonHandle handle) : handle_(std::move(handle)) {}

  void send(DaemonCommand command) override { (void)handle_.send(std::move(command)); }
  const SharedStatus& shared() const override { return handle_.shared(); }
  void request_shutdown() override { request_daemon_shutdown(handle_); }

 private:
  DaemonHandle handle_;
};

}  // namespace corvane

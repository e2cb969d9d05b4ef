#pragma once
// The thread "corvane-daemon": everything it owns is moved in when it starts.

#include <memory>
#include <thread>

#include "algo/daemon_state.h"
#include "config/app_config.h"
#include "core/channel.h"
#include "core/repaint_handle.h"
#include "daemon/daemon_command.h"
#include "daemon/daemon_hardware.h"
#include "daemon/daemon_io.h"
#include "daemon/shared_state.h"

namespace corvane {

inline constexpr const char* kDaemonThreadName = "corvane-daemon";

struct DaemonThreadParts {
  std::unique_ptr<DaemonHardware> hardware;
  DaemonState state;
  AppConfig config;
  SharedStatus shared;
  Receiver<DaemonCommand> commands;
  RepaintHandle repaint;
  DaemonIo io;
};

// The thread's body: names the thread and runs the loop until Shutdown or a closed
// channel. Nothing escapes it: a failure inside restores stock values, logs a warning
// event and ends the thread. The hardware is destroyed (restoring what is still applied)
// before it returns.
void daemon_thread_entry(DaemonThreadParts parts) noexcept;

// Starts the thread; throws std::system_error when it cannot be started.
std::thread spawn_daemon_thread(DaemonThreadParts parts);

}  // namespace corvane

#pragma once
// Start-up of the daemon, from the hardware controller (built by the caller) to the
// running thread "corvane-daemon": honour the controller's boot recovery, take the first
// sample, build the controller state, run the watchdog boot check, create the shared
// status with the start-up events, start the thread.

#include <memory>

#include "algo/daemon_state.h"
#include "config/app_config.h"
#include "core/repaint_handle.h"
#include "daemon/daemon_handle.h"
#include "daemon/daemon_hardware.h"
#include "daemon/daemon_io.h"
#include "daemon/shared_state.h"

namespace corvane {

struct PreparedDaemon {
  DaemonState state;
  SharedState shared;  // the first sample, the hardware information and the start-up events
};

// Everything before the thread. `config` is the window's configuration: its control mode
// becomes Simulation (saved through io.save_config, or owed in the watchdog file) when the
// controller's boot recovery ran or the boot check found a dirty prior exit. Once that is
// on disk, the recovery's marker may leave the baseline snapshot.
PreparedDaemon prepare_daemon(AppConfig& config, DaemonHardware& hardware, const DaemonIo& io);

// prepare_daemon, then the thread, which receives the hardware, the state and a copy of
// the configuration. A thread that cannot be started is a panic ("failed to spawn
// corvane-daemon thread: ...").
DaemonHandle start_daemon(AppConfig& config, std::unique_ptr<DaemonHardware> hardware,
                          RepaintHandle repaint, DaemonIo io);

}  // namespace corvane

#include "daemon/daemon_io.h"

#include <memory>
#include <thread>

#include "config/config_file.h"
#include "config/log_file.h"
#include "config/portable_mode.h"

namespace corvane {

DaemonIo system_daemon_io() {
  DaemonIo io;
  io.clock = &system_clock();
  // One store for the start-up read and every save: a damaged file the read copied aside
  // is replaced by the first save without a second copy.
  auto watchdog = std::make_shared<WatchdogStateStore>(system_file_system(), system_environment(),
                                                       portable_mode(), system_clock());
  io.read_watchdog = [watchdog] { return watchdog->read_keeping_damaged(); };
  io.save_watchdog = [watchdog](const WatchdogDiskState& image) { return watchdog->save(image); };
  io.save_config = [](const AppConfig& config) { return save_config(config); };
  io.log_line = [](std::string_view line) { write_log_line(false, line); };
  io.sleep = [](std::chrono::milliseconds pause) { std::this_thread::sleep_for(pause); };
  return io;
}

DaemonIo read_only_daemon_io(DaemonIo io, ReadOnlyInstance read_only) {
  io.read_watchdog = nullptr;
  io.save_watchdog = nullptr;
  io.save_config = nullptr;
  io.read_only = std::move(read_only);
  return io;
}

}  // namespace corvane

#include "daemon/daemon_io.h"

#include "config/config_file.h"
#include "config/log_file.h"

namespace corvane {

DaemonIo system_daemon_io() {
  DaemonIo io;
  io.clock = &system_clock();
  io.read_watchdog = [] { return read_watchdog_file_keeping_damaged(); };
  io.save_watchdog = [](const WatchdogDiskState& image) { return save_watchdog_state(image); };
  io.save_config = [](const AppConfig& config) { return save_config(config); };
  io.log_line = [](std::string_view line) { write_log_line(false, line); };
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

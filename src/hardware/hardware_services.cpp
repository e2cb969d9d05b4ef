/*
 * Builds the hardware controller's bundle of real system services, with the snapshot store kept in
 * a file at baseline_snapshot_path().
 */
#include "hardware/hardware_services.h"

#include "config/log_file.h"
#include "platform/detached_thread.h"

namespace corvane {

HardwareServices system_hardware_services() {
  HardwareServices services{
      system_power_api(),
      system_library_loader(),
      system_process_runner(),
      system_probe(),
      system_registry(),
      system_file_system(),
      system_environment(),
      system_clock(),
      std::make_shared<FileSnapshotStore>(system_file_system(), baseline_snapshot_path()),
      start_detached_thread,
  };
  // Logging and the security query are set here; the timeouts and child environment keep their
  // member defaults.
  services.log_line = [](std::string_view line) { write_log_line(false, line); };
  services.security = &system_security_query();
  return services;
}

}  // namespace corvane

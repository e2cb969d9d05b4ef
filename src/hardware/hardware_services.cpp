#include "hardware/hardware_services.h"

#include "platform/detached_thread.h"

namespace corvane {

HardwareServices system_hardware_services() {
  return HardwareServices{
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
}

}  // namespace corvane

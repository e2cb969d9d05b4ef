/*
 * Builds the HardwareServices the Windows tests run against. They use the machine's own power,
 * process, probe, registry, file and clock services, with the library loader, environment,
 * snapshot store and security query supplied by the caller, and a child environment that carries
 * the CORVANE_FAKE_* scripting variables.
 */
#ifdef _WIN32
#include "support/hardware/wine_hardware_services.h"

#include <utility>

#include "support/hardware/win32_tool_harness.h"

namespace corvane::test {

HardwareServices wine_hardware_services(LibraryLoader& libraries, Environment& environment,
                                        std::shared_ptr<SnapshotStore> snapshots,
                                        SecurityQuery& security) {
  // Aggregate order must match HardwareServices' members. The last entry takes a name and a task
  // and returns false without running the task.
  HardwareServices out{system_power_api(),
                       libraries,
                       system_process_runner(),
                       system_probe(),
                       system_registry(),
                       system_file_system(),
                       environment,
                       system_clock(),
                       std::move(snapshots),
                       [](const std::string&, std::function<void()>) { return false; }};
  out.security = &security;
  // Without this copy, the tools would not see this process's CORVANE_FAKE_* variables.
  out.child_environment = tool_environment();  // scripts the stand-in tools
  return out;
}

}  // namespace corvane::test
#endif

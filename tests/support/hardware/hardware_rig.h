#pragma once
#ifndef _WIN32
// Every fake a hardware controller reaches, wired into one HardwareServices: a machine
// with a stock Balanced plan, an elevated process, two processors at 3200 MHz, one NVML
// GPU, a snapshot in memory and ryzenadj.exe as a real file in a temporary folder.

#include <memory>
#include <string>

#include "config/app_config.h"
#include "hardware/hardware_services.h"
#include "platform/memory_registry.h"
#include "platform/posix/std_file_system.h"
#include "support/fake_clock.h"
#include "support/fake_environment.h"
#include "support/hardware/deferred_threads.h"
#include "support/hardware/fake_nvml.h"
#include "support/hardware/fake_power_api.h"
#include "support/hardware/fake_process_runner.h"
#include "support/hardware/fake_security_query.h"
#include "support/hardware/fake_system_probe.h"
#include "support/hardware/memory_snapshot_store.h"
#include "support/temp_dir.h"

namespace corvane::test {

class HardwareRig {
 public:
  HardwareRig();

  FakePowerApi power = FakePowerApi::with_stock_scheme(kBalancedScheme);
  FakeNvml nvml;
  FakeNvmlLoader libraries;
  FakeProcessRunner processes;
  FakeSystemProbe system;
  FakeSecurityQuery security;  // ryzenadj.exe and its folders: administrators only
  MemoryRegistry registry;
  StdFileSystem files;
  FakeEnvironment environment;
  FakeClock clock;
  std::shared_ptr<MemorySnapshotStore> snapshots = std::make_shared<MemorySnapshotStore>();
  DeferredThreads threads;
  TempDir dir;
  std::string ryzenadj_path;  // an existing file named ryzenadj.exe
  // One timeline of power-plan calls, NVML lifecycle calls, snapshot saves and program
  // runs ("run ryzenadj.exe --set-coall=0").
  std::vector<std::string> journal;
  std::vector<std::string> take_journal();
  std::vector<std::string> log_lines;  // what the controller wrote to corvane.log
  // What ryzenadj.exe runs answer.
  ProcessResult tool_result;

  HardwareServices services();
  // A configuration with ryzenadj enabled at ryzenadj_path.
  AppConfig config_with_ryzenadj() const;
  // The argument lists ryzenadj.exe was run with, in order.
  std::vector<std::vector<std::string>> ryzenadj_runs() const;
};

}  // namespace corvane::test
#endif

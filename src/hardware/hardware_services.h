#pragma once
// Everything the hardware controller reaches outside the process, in one bundle: the
// real system for the program, fakes for the tests.

#include <chrono>
#include <functional>
#include <memory>
#include <string_view>

#include "core/clock.h"
#include "hardware/baseline_snapshot.h"
#include "hardware/power_api.h"
#include "hardware/ryzenadj_bridge.h"
#include "hardware/system_probe.h"
#include "hardware/wmi_temp_worker.h"
#include "platform/child_environment.h"
#include "platform/environment.h"
#include "platform/file_system.h"
#include "platform/library_loader.h"
#include "platform/object_security.h"
#include "platform/process_runner.h"
#include "platform/registry.h"

namespace corvane {

struct HardwareServices {
  PowerApi& power;
  LibraryLoader& libraries;
  ProcessRunner& processes;
  SystemProbe& system;
  Registry& registry;
  FileSystem& files;
  Environment& environment;
  const Clock& clock;
  std::shared_ptr<SnapshotStore> snapshots;
  ThreadStarter start_thread;
  std::chrono::milliseconds ryzenadj_timeout = kRyzenAdjTimeout;
  std::chrono::milliseconds powershell_timeout = kWmiRunTimeout;
  // Appends a line to corvane.log; none: nothing is logged.
  std::function<void(std::string_view)> log_line = {};
  // Reads who may change ryzenadj.exe before an elevated program starts it; none: an
  // elevated program never starts it.
  SecurityQuery* security = nullptr;
  // What ryzenadj.exe and PowerShell start with: the environment and folder built from
  // the system's values, never the program's own.
  ChildEnvironment child_environment = system_child_environment();
};

// The machine itself, with the snapshot file at baseline_snapshot_path().
HardwareServices system_hardware_services();

}  // namespace corvane

#pragma once
// An NVML driver in memory, reached through a fake library loader that hands out the
// addresses of plain functions, so the binding code runs exactly as with nvml.dll.
// The functions reach the FakeNvml created last that is still alive.

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "hardware/nvml_api.h"
#include "platform/library_loader.h"

namespace corvane::test {

class FakeNvml {
 public:
  FakeNvml();
  ~FakeNvml();
  FakeNvml(const FakeNvml&) = delete;
  FakeNvml& operator=(const FakeNvml&) = delete;

  nvml::Return init_rc = nvml::kSuccess;
  nvml::Return count_rc = nvml::kSuccess;
  nvml::Return handle_rc = nvml::kSuccess;
  bool null_handle = false;
  nvml::Return name_rc = nvml::kSuccess;
  nvml::Return temperature_rc = nvml::kSuccess;
  nvml::Return utilization_rc = nvml::kSuccess;
  nvml::Return max_clock_rc = nvml::kSuccess;
  nvml::Return power_rc = nvml::kSuccess;
  nvml::Return limit_rc = nvml::kSuccess;
  nvml::Return set_rc = nvml::kSuccess;
  nvml::Return reset_rc = nvml::kSuccess;

  unsigned int count = 1;
  std::string name = "NVIDIA GeForce RTX 4060 Laptop GPU";
  unsigned int temperature = 55;
  unsigned int utilization = 40;
  unsigned int clock_mhz = 1500;
  unsigned int max_clock_mhz = 2100;
  unsigned int power_mw = 35000;
  unsigned int limit_mw = 80000;
  unsigned long long reasons = 0;

  // Calls in order: "nvmlInit_v2", "nvmlDeviceSetGpuLockedClocks 210 600", ...
  std::vector<std::string> calls;
  // When set, the calls that change the GPU or NVML's life are also appended here.
  std::vector<std::string>* journal = nullptr;
  std::vector<std::string> take_calls();
  void record(std::string call);
  // Only the calls that change the GPU or NVML's life: init, shutdown, set and reset.
  std::vector<std::string> lifecycle_calls() const;

  static FakeNvml* current();

 private:
  FakeNvml* previous_;
};

class FakeNvmlLoader : public LibraryLoader {
 public:
  bool in_system_folder = true;              // nvml.dll loads from the system folder
  std::optional<std::string> loadable_path;  // the one full path that loads, if any
  std::set<std::string> missing;             // entry points the library does not export
  std::vector<std::string> calls;            // "load system nvml.dll", "load <path>", "unload"
  int open_handles = 0;

  Result<LibraryHandle> load_from_system_folder(std::string_view file_name) override;
  Result<LibraryHandle> load_from_path(const std::string& path) override;
  Result<void*> symbol(LibraryHandle library, const char* name) override;
  void unload(LibraryHandle library) override;
};

}  // namespace corvane::test

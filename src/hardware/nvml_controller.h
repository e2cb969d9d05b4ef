#pragma once
// The NVIDIA GPU through NVML, loaded at run time from the system folder or NVIDIA's
// NVSMI folder and bound by symbol name. Only GPU 0 is used. Reading gives the GPU's
// telemetry; writing locks the graphics clock into a range and resets that lock.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "hardware/nvml_api.h"
#include "platform/environment.h"
#include "platform/file_system.h"
#include "platform/library_loader.h"

namespace corvane {

struct NvmlError {
  enum class Kind { Unavailable, Unsupported, ElevationRequired, CallFailed };
  Kind kind = Kind::Unavailable;
  std::string message;  // the message, or the call's name for CallFailed
  std::uint32_t code = 0;

  // "NVML unavailable: {}", "NVML unsupported: {}", "NVML requires elevation: {}",
  // "NVML {} failed (code {})".
  std::string text() const;
  static NvmlError call_failed(std::string call, nvml::Return code);
};

struct NvmlEntryPoints {
  nvml::ShutdownFn shutdown = nullptr;
  nvml::GetTemperatureFn get_temperature = nullptr;
  nvml::GetPowerUsageFn get_power_usage = nullptr;
  nvml::GetPowerLimitFn get_power_limit = nullptr;
  nvml::GetClockInfoFn get_clock = nullptr;
  nvml::GetMaxClockInfoFn get_max_clock = nullptr;
  nvml::GetUtilizationFn get_utilization = nullptr;
  nvml::GetClockReasonsFn get_throttle_reasons = nullptr;
  nvml::SetLockedClocksFn set_gpu_locked_clocks = nullptr;
  nvml::ResetLockedClocksFn reset_gpu_locked_clocks = nullptr;
};

using ClockRange = std::pair<std::uint32_t, std::uint32_t>;  // min MHz, max MHz

class NvmlController {
 public:
  NvmlController(LibraryLoader& loader, LibraryHandle library, const NvmlEntryPoints& entries,
                 nvml::Device device, std::string name, std::uint32_t max_graphics_mhz);
  NvmlController(NvmlController&& other) noexcept;
  NvmlController& operator=(NvmlController&& other) noexcept;
  NvmlController(const NvmlController&) = delete;
  NvmlController& operator=(const NvmlController&) = delete;
  // Resets a lock still in force, shuts NVML down and unloads the library.
  ~NvmlController();

  const std::string& name() const { return name_; }
  std::uint32_t max_graphics_mhz() const { return max_graphics_mhz_; }
  bool clocks_locked() const { return clocks_locked_; }
  const std::optional<ClockRange>& last_locked_range() const { return last_locked_range_; }
  // Both locked-clock entry points exist.
  bool can_lock_clocks() const;

  // Reads for sampling. Missing optional entry points read as none (or 0).
  nvml::Return temperature(unsigned int& celsius) const;
  std::optional<unsigned int> utilization_pct() const;
  unsigned int graphics_clock_mhz() const;
  std::optional<unsigned int> reported_max_graphics_mhz() const;  // present, successful, non-zero
  std::optional<unsigned int> power_usage_mw() const;
  std::optional<unsigned int> power_limit_mw() const;
  unsigned long long throttle_reasons() const;

  // Whether set_locked_clocks would call the driver (not missing, not already that range).
  bool would_lock(const ClockRange& range) const;
  // None when the entry point is missing; success when that range is already locked.
  std::optional<nvml::Return> set_locked_clocks(const ClockRange& range);
  // Only while a lock is in force. A missing entry point counts as success; success or
  // "not supported" forget the lock, other codes keep it for the next attempt.
  nvml::Return reset_locked_clocks();
  // Calls the reset entry point once whatever this controller locked itself: a lock
  // may be left from an earlier run.
  nvml::Return reset_locked_clocks_unconditionally();

 private:
  void release();

  LibraryLoader* loader_ = nullptr;
  LibraryHandle library_ = nullptr;
  NvmlEntryPoints entries_;
  nvml::Device device_ = nullptr;
  std::string name_;
  std::optional<ClockRange> last_locked_range_;
  std::uint32_t max_graphics_mhz_ = 0;
  bool clocks_locked_ = false;
};

using NvmlBinding = std::variant<NvmlController, NvmlError>;

// Loads nvml.dll (system folder, then the Program Files known folder's NVIDIA
// Corporation\NVSMI; its dependencies from there and System32 only), resolves
// its entry points, initialises NVML and finds GPU 0. The first failure ends it and
// leaves nothing loaded.
NvmlBinding bind_nvml(LibraryLoader& loader, const Environment& env, const FileSystem& files);

}  // namespace corvane

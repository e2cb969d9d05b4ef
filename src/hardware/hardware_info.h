#pragma once
// The hardware controller's published status: names and capability flags. Values only,
// so copying it is a deep copy.

#include <cstdint>
#include <optional>
#include <string>

namespace corvane {

inline constexpr const char* kNoNvmlGpuName = "No NVIDIA NVML GPU detected";

struct HardwareInfo {
  std::string gpu_name = kNoNvmlGpuName;
  std::string cpu_name;
  std::optional<std::string> boot_recovery_note;
  std::optional<std::string> last_hw_note;
  // Set by the daemon while an automatic stock restore that failed waits for its next
  // attempt: the reason and when; the Settings recovery notice shows it.
  std::optional<std::string> stock_retry_note;
  std::uint32_t gpu_max_mhz = 0;
  std::uint32_t cpu_max_mhz = 0;
  bool elevated = false;
  bool nvml_loaded = false;
  bool nvml_write_permitted = false;
  bool powrprof_available = false;
  bool powrprof_write_permitted = false;
  bool ryzenadj_configured = false;
  bool ryzenadj_verified = false;
  bool boot_recovery_triggered = false;

  friend bool operator==(const HardwareInfo&, const HardwareInfo&) = default;
};

}  // namespace corvane

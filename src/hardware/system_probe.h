#pragma once
// What the hardware controller reads about the machine itself besides the power plan
// and the GPU: whether the process runs elevated, the processor times behind the CPU
// load, the processors' clocks and the system folder. Tests substitute a fake.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/registry.h"

namespace corvane {

// GetSystemTimes, in 100 ns units; kernel time includes idle time.
struct SystemTimes {
  std::uint64_t idle = 0;
  std::uint64_t kernel = 0;
  std::uint64_t user = 0;
};

// One processor's record of CallNtPowerInformation(ProcessorInformation).
struct ProcessorPowerRecord {
  std::uint32_t number = 0;
  std::uint32_t max_mhz = 0;
  std::uint32_t current_mhz = 0;
  std::uint32_t mhz_limit = 0;
  std::uint32_t max_idle_state = 0;
  std::uint32_t current_idle_state = 0;
};

class SystemProbe {
 public:
  virtual ~SystemProbe() = default;
  // Whether the process token is elevated; none when it cannot be read.
  virtual std::optional<bool> token_elevated() = 0;
  virtual std::optional<SystemTimes> system_times() = 0;
  // One record per active processor; none when the query fails.
  virtual std::optional<std::vector<ProcessorPowerRecord>> processor_power() = 0;
  // The Windows system folder (System32); none when unknown.
  virtual std::optional<std::string> system_directory() = 0;
  // Time since the machine started, sleep included (the tick count); none when unknown.
  virtual std::optional<std::chrono::milliseconds> uptime() { return std::nullopt; }
};

SystemProbe& system_probe();

// Whether the program runs elevated, as every check an elevated copy makes takes it
// (platform/elevation.h: a token that cannot be read counts as elevated).
bool process_elevated(SystemProbe& probe);

inline constexpr const char* kUnknownProcessorName = "Unknown x86_64 Processor";

// ProcessorNameString of the first processor under HKEY_LOCAL_MACHINE, trimmed; the
// unknown name when it cannot be read, is not REG_SZ or is blank.
std::string read_processor_name(Registry& registry);

}  // namespace corvane

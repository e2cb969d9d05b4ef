#pragma once
// The machine's own readings, set by hand.

#include "hardware/system_probe.h"

namespace corvane::test {

class FakeSystemProbe : public SystemProbe {
 public:
  std::optional<bool> elevated = true;  // none: the token cannot be read
  std::optional<SystemTimes> times = SystemTimes{1000, 2000, 3000};
  std::optional<std::vector<ProcessorPowerRecord>> processors =
      std::vector<ProcessorPowerRecord>{{0, 3200, 3200, 3200, 1, 0}, {1, 3200, 3200, 3200, 1, 0}};
  std::optional<std::string> system_folder;
  std::optional<std::chrono::milliseconds> up;  // the tick count; none: unknown

  std::optional<bool> token_elevated() override { return elevated; }
  std::optional<SystemTimes> system_times() override { return times; }
  std::optional<std::vector<ProcessorPowerRecord>> processor_power() override { return processors; }
  std::optional<std::string> system_directory() override { return system_folder; }
  std::optional<std::chrono::milliseconds> uptime() override { return up; }

  // Every processor at `current` MHz of `max`.
  void set_clocks(std::uint32_t current, std::uint32_t max) {
    for (auto& p : *processors) {
      p.current_mhz = current;
      p.max_mhz = max;
      p.mhz_limit = max;
    }
  }
};

}  // namespace corvane::test

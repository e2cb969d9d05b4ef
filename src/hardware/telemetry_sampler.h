#pragma once
// The hardware controller's read side: one telemetry reading with the CPU's load, clocks
// and temperature (a fresh sensor reading from the WMI worker when one is plausible,
// else the thermal estimator), the GPU's NVML readings and the throttle flags.
// Sampling never waits for the worker.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/clock.h"
#include "hardware/hardware_info.h"
#include "hardware/nvml_controller.h"
#include "hardware/system_probe.h"
#include "hardware/telemetry_reading.h"
#include "hardware/wmi_temp_worker.h"

namespace corvane {

struct CpuClocks {
  bool ok = false;
  std::uint32_t current_mhz = 0;  // mean over all processors
  std::uint32_t max_mhz = 0;      // largest maximum
  std::uint32_t limit_mhz = 0;    // largest current limit
};

CpuClocks aggregate_cpu_clocks(const std::vector<ProcessorPowerRecord>& records);
CpuClocks read_cpu_clocks(SystemProbe& probe);

// CPU load from two readings of the system times, 0..100.
float cpu_load_between(const SystemTimes& before, const SystemTimes& after);

// The load-and-clock model that stands in for a temperature sensor: it rises fast and
// falls slowly towards a value derived from load and clock ratio.
struct ThermalEstimator {
  float estimate_c = 42.0f;
  float base_c = 39.0f;
  bool initialised = false;

  // The model's target for this load and clock, 34..98 °C.
  float raw_target(float load_pct, std::uint32_t current_mhz, std::uint32_t max_mhz) const;
  // Moves towards the target and returns the estimated temperature, 32..99 °C.
  float update(float load_pct, std::uint32_t current_mhz, std::uint32_t max_mhz);
  // A trusted sensor reading replaces the estimate.
  void anchor(float celsius);
};

// The names of the set throttle-reason bits, joined with ", "; "Idle" or "None" when
// no named reason is set.
std::string gpu_throttle_reason_text(unsigned long long mask);
// Thermal, power-cap, slowdown or power-brake reasons are set.
bool gpu_reasons_throttle(unsigned long long mask);

bool cpu_is_throttling(float temp_c, float load_pct, std::uint32_t current_mhz,
                       std::uint32_t limit_mhz, std::uint32_t max_mhz);

// The worker's reading when the lock is free and the reading is fresh and believable.
std::optional<WmiReading> fresh_sensor_reading(WmiTempWorker& worker, float load_pct, Instant now);

struct SamplerState {
  std::optional<SystemTimes> system_times;  // the previous reading
  ThermalEstimator estimator;
  std::uint32_t cpu_max_mhz = 0;  // largest processor maximum seen; only grows
};

struct SamplerContext {
  SystemProbe& probe;
  const Clock& clock;
  const std::shared_ptr<WmiTempWorker>& worker;
  NvmlController* nvml;  // none without a bound GPU
  const std::string& cpu_name;
};

TelemetryReading take_telemetry_reading(SamplerState& state, HardwareInfo& info,
                                        const SamplerContext& context);

}  // namespace corvane

#pragma once
// Shared helpers of the controller tests: states built the way start-up builds them, and
// a small seeded generator whose sequence is the same on every compiler and library.

#include <cstdint>

#include "algo/daemon_state.h"
#include "config/app_config.h"
#include "hardware/hardware_info.h"
#include "hardware/telemetry_reading.h"

namespace corvane::test {

inline DaemonState fresh_state(const AppConfig& config = AppConfig{}) {
  return DaemonState::create(config, HardwareInfo{}, TelemetryReading{});
}

// A state whose filter already holds the given averages, as after a steady stretch.
inline DaemonState state_with_filter(float cpu_ema_c, float gpu_ema_c, float step_s = 1.0f) {
  DaemonState s = fresh_state();
  s.filter.initialized = true;
  s.filter.cpu_temp_ema_c = cpu_ema_c;
  s.filter.gpu_temp_ema_c = gpu_ema_c;
  s.filter.last_dt_s = step_s;
  return s;
}

// SplitMix64: portable, seeded, and independent of <random>'s distributions, whose
// results differ between standard libraries.
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : s_(seed) {}
  std::uint64_t next() {
    std::uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Uniform in [lo, hi).
  float uniform(float lo, float hi) {
    const double u = static_cast<double>(next() >> 11) / 9007199254740992.0;
    return static_cast<float>(lo + (hi - lo) * u);
  }
  std::int32_t integer(std::int32_t lo, std::int32_t hi) {  // inclusive
    return lo + static_cast<std::int32_t>(next() % static_cast<std::uint64_t>(hi - lo + 1));
  }
  bool chance(double p) { return static_cast<double>(next() >> 11) / 9007199254740992.0 < p; }

 private:
  std::uint64_t s_;
};

}  // namespace corvane::test

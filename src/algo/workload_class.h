#pragma once
// The six load buckets: each selects its own bandit statistics.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace corvane {

enum class WorkloadClass : std::uint8_t {
  Idle = 0,
  LightBurst = 1,
  GamingMixed = 2,
  CpuHeavy = 3,
  GpuHeavy = 4,
  CombinedFullLoad = 5,
};

inline constexpr std::size_t kWorkloadClassCount = 6;

inline constexpr std::size_t index_of(WorkloadClass c) { return static_cast<std::size_t>(c); }

// "Idle", "Light Burst", "Gaming Mixed", "CPU Heavy", "GPU Heavy", "Combined Full Load".
std::string_view display_name(WorkloadClass c);

// The bucket of the filtered loads (percent). Without a GPU its load does not count.
WorkloadClass classify_workload(float cpu_load_ema_pct, float gpu_load_ema_pct, bool gpu_present);

}  // namespace corvane

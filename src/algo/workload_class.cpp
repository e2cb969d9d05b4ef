/*
 * Maps the filtered CPU and GPU loads to one of six buckets and names each bucket; the tests run
 * in order and the first match wins.
 */
#include "algo/workload_class.h"

#include "core/numeric.h"

namespace corvane {

std::string_view display_name(WorkloadClass c) {
  switch (c) {
    case WorkloadClass::Idle: return "Idle";
    case WorkloadClass::LightBurst: return "Light Burst";
    case WorkloadClass::GamingMixed: return "Gaming Mixed";
    case WorkloadClass::CpuHeavy: return "CPU Heavy";
    case WorkloadClass::GpuHeavy: return "GPU Heavy";
    case WorkloadClass::CombinedFullLoad: return "Combined Full Load";
  }
  // A value outside the six enumerators is shown as "Idle".
  return "Idle";
}

WorkloadClass classify_workload(float cpu_load_ema_pct, float gpu_load_ema_pct, bool gpu_present) {
  const float c = num::finite_or(num::clamp(cpu_load_ema_pct, 0.0f, 100.0f), 0.0f);
  const float g =
      gpu_present ? num::finite_or(num::clamp(gpu_load_ema_pct, 0.0f, 100.0f), 0.0f) : 0.0f;
  // Example: c = 70 and g = 50 fails the combined and CPU tests and lands in Gaming Mixed, while g
  // = 20 would give CPU Heavy.
  if (c < 12.0f && (!gpu_present || g < 12.0f)) return WorkloadClass::Idle;
  if (gpu_present && c >= 65.0f && g >= 65.0f) return WorkloadClass::CombinedFullLoad;
  if (c >= 55.0f && (!gpu_present || g < 30.0f)) return WorkloadClass::CpuHeavy;
  if (c < 25.0f && g >= 55.0f) return WorkloadClass::GpuHeavy;
  if (g >= 30.0f && c >= 20.0f) return WorkloadClass::GamingMixed;
  return WorkloadClass::LightBurst;
}

}  // namespace corvane

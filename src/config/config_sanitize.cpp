// The one clamp routine of the configuration. It never rejects and never reports: a value
// out of range becomes the nearest bound. A float that is not a number at all (NaN or an
// infinity, which no file can hold but arithmetic in a view could produce) has no nearest
// bound; it takes its field's default, which then passes the same clamp. Letting it
// through would write null into config.json and cost the whole file at the next start.

#include <algorithm>
#include <cmath>

#include "config/app_config.h"

namespace corvane {
namespace {

void clamp_float(float& value, float low, float high, float fallback) {
  if (!std::isfinite(value)) value = fallback;
  value = std::clamp(value, low, high);
}

}  // namespace

void TuningConfig::sanitize() {
  const TuningConfig defaults;
  // The floors first: the manual values are clamped against the clamped floors.
  cpu_safe_floor_mv = std::clamp(cpu_safe_floor_mv, -150, 0);
  gpu_safe_floor_mv = std::clamp(gpu_safe_floor_mv, -150, 0);
  clamp_float(cpu_min_clock_cap_pct, 45.0f, 100.0f, defaults.cpu_min_clock_cap_pct);
  clamp_float(gpu_min_clock_cap_pct, 45.0f, 100.0f, defaults.gpu_min_clock_cap_pct);
  manual_cpu_uv_mv = std::clamp(manual_cpu_uv_mv, cpu_safe_floor_mv, 0);
  clamp_float(manual_cpu_cap_pct, cpu_min_clock_cap_pct, 100.0f, defaults.manual_cpu_cap_pct);
  manual_gpu_uv_mv = std::clamp(manual_gpu_uv_mv, gpu_safe_floor_mv, 0);
  clamp_float(manual_gpu_cap_pct, gpu_min_clock_cap_pct, 100.0f, defaults.manual_gpu_cap_pct);
  clamp_float(target_cpu_temp_c, 65.0f, 92.0f, defaults.target_cpu_temp_c);
  clamp_float(target_gpu_temp_c, 60.0f, 86.0f, defaults.target_gpu_temp_c);
}

void AppConfig::sanitize() {
  const AppConfig defaults;
  clamp_float(pattern.angle_deg, 15.0f, 75.0f, defaults.pattern.angle_deg);
  clamp_float(pattern.spacing_px, 6.0f, 48.0f, defaults.pattern.spacing_px);
  clamp_float(pattern.stroke_width, 0.5f, 6.0f, defaults.pattern.stroke_width);
  clamp_float(pattern.opacity, 0.0f, 0.45f, defaults.pattern.opacity);
  clamp_float(a11y.ui_scale, 0.85f, 1.5f, defaults.a11y.ui_scale);
  tuning.sanitize();
  algo.poll_interval_ms = std::clamp<std::uint64_t>(algo.poll_interval_ms, 500, 5000);
  algo.boot_grace_seconds = std::clamp<std::uint64_t>(algo.boot_grace_seconds, 5, 60);
}

}  // namespace corvane

// The one clamp routine of the configuration. It never rejects and never reports: a value
// out of range becomes the nearest bound. A float that is not a number at all (NaN or an
// infinity, which no file can hold but arithmetic in a view could produce) has no nearest
// bound; it takes its field's default, which then passes the same clamp. Letting it
// through would write null into config.json and cost the whole file at the next start.

#include <algorithm>
#include <cmath>

#include "config/app_config.h"
#include "config/limits.h"

namespace corvane {
namespace {

void clamp_float(float& value, limits::Range<float> range, float fallback) {
  if (!std::isfinite(value)) value = fallback;
  value = std::clamp(value, range.min, range.max);
}

}  // namespace

void TuningConfig::sanitize() {
  const TuningConfig defaults;
  // The floors first: the manual values are clamped against the clamped floors.
  cpu_safe_floor_mv = limits::kOffsetMv.clamp(cpu_safe_floor_mv);
  gpu_safe_floor_mv = limits::kOffsetMv.clamp(gpu_safe_floor_mv);
  clamp_float(cpu_min_clock_cap_pct, limits::kClockCapPct, defaults.cpu_min_clock_cap_pct);
  clamp_float(gpu_min_clock_cap_pct, limits::kClockCapPct, defaults.gpu_min_clock_cap_pct);
  manual_cpu_uv_mv = std::clamp(manual_cpu_uv_mv, cpu_safe_floor_mv, limits::kOffsetMv.max);
  clamp_float(manual_cpu_cap_pct, {cpu_min_clock_cap_pct, limits::kClockCapPct.max},
              defaults.manual_cpu_cap_pct);
  manual_gpu_uv_mv = std::clamp(manual_gpu_uv_mv, gpu_safe_floor_mv, limits::kOffsetMv.max);
  clamp_float(manual_gpu_cap_pct, {gpu_min_clock_cap_pct, limits::kClockCapPct.max},
              defaults.manual_gpu_cap_pct);
  clamp_float(target_cpu_temp_c, limits::kTargetCpuTempC, defaults.target_cpu_temp_c);
  clamp_float(target_gpu_temp_c, limits::kTargetGpuTempC, defaults.target_gpu_temp_c);
}

void AppConfig::sanitize() {
  const AppConfig defaults;
  clamp_float(pattern.angle_deg, limits::kPatternAngleDeg, defaults.pattern.angle_deg);
  clamp_float(pattern.spacing_px, limits::kPatternSpacingPx, defaults.pattern.spacing_px);
  clamp_float(pattern.stroke_width, limits::kPatternStrokeWidth, defaults.pattern.stroke_width);
  clamp_float(pattern.opacity, limits::kPatternOpacity, defaults.pattern.opacity);
  clamp_float(a11y.ui_scale, limits::kUiScale, defaults.a11y.ui_scale);
  tuning.sanitize();
  algo.poll_interval_ms = limits::clamp_poll_interval_ms(algo.poll_interval_ms);
  algo.boot_grace_seconds = limits::kBootGraceSeconds.clamp(algo.boot_grace_seconds);
}

}  // namespace corvane

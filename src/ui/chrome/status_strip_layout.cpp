#include "ui/chrome/status_strip_layout.h"

#include "core/text_format.h"
#include "ui/theme/theme_token.h"

namespace corvane {

std::vector<StatusSegment> status_segments(const ThemePalette& p, std::uint64_t poll_interval_ms,
                                           const TelemetrySample& s) {
  const bool live = s.control_mode == ControlMode::LiveHardware;
  return {
      {format("POLL: {}ms", poll_interval_ms), opaque(p.text_muted)},
      {format("MODE: {}", display_name(s.thermal_mode)), opaque(p.accent_primary)},
      {format("CPU: {}mV", s.cpu.offset_mv), opaque(p.voltage_offset_color)},
      {format("GPU: {}mV", s.gpu.offset_mv), opaque(p.gpu_color)},
      {format("THROT-FREE: {:.1f}%", s.throttle_free_pct),
       opaque(stage_color(p, static_cast<std::uint8_t>(s.cpu_stage)))},
      {format("CTL: {}", live ? "LIVE" : "SIM"), opaque(live ? p.accent_primary : p.text_muted)},
  };
}

StatusStripLayout layout_status_strip(const Rect& strip,
                                      const std::vector<StatusSegment>& segments) {
  StatusStripLayout layout;
  const float x1 = strip.max.x;
  float x = strip.min.x + 10.0f;
  for (std::size_t i = 0; i < segments.size(); ++i) {
    if (x > x1 - 40.0f) break;
    PlacedSegment placed;
    placed.index = i;
    if (i > 0) {
      placed.separator_x = x;
      x += 10.0f;
    }
    placed.x = x;
    layout.segments.push_back(placed);
    x += 6.3f * static_cast<float>(segments[i].text.size()) + 12.0f;
  }
  layout.time_visible = x1 - x > 70.0f;
  layout.time_anchor = {x1 - 10.0f, strip.center_y()};
  return layout;
}

}  // namespace corvane

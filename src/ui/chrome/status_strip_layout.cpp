/*
 * Builds the strip's six segments from a telemetry sample and decides which of them fit. width_of
 * estimates a segment's width, and place lays a chosen list of indices from left to right.
 * layout_status_strip first takes the longest run from the start that fits. It then adds each kept
 * segment beyond that run, dropping the segments just left of it until it fits. The time is shown
 * only when no segment was left out.
 */
#include "ui/chrome/status_strip_layout.h"

#include <algorithm>
#include <utility>

#include "core/text_format.h"
#include "ui/theme/theme_token.h"

namespace corvane {

std::vector<StatusSegment> status_segments(const ThemePalette& p, std::uint64_t poll_interval_ms,
                                           const TelemetrySample& s) {
  // CTL, the only kept segment, reads LIVE in the accent colour for LiveHardware and SIM in muted
  // text for any other mode.
  const bool live = s.control_mode == ControlMode::LiveHardware;
  return {
      {format("POLL: {}ms", poll_interval_ms), opaque(p.text_muted)},
      {format("MODE: {}", display_name(s.thermal_mode)), opaque(p.accent_primary)},
      {format("CPU: {}mV", s.cpu.offset_mv), opaque(p.voltage_offset_color)},
      {format("GPU: {}mV", s.gpu.offset_mv), opaque(p.gpu_color)},
      {format("THROT-FREE: {:.1f}%", s.throttle_free_pct),
       opaque(stage_color(p, static_cast<std::uint8_t>(s.cpu_stage)))},
      {format("CTL: {}", live ? "LIVE" : "SIM"), opaque(live ? p.accent_primary : p.text_muted),
       true},
  };
}

namespace {

// The first text starts 10 in from the strip's left edge.
constexpr float kFirstX = 10.0f;
// A segment ends at least this far before the strip's right end, as the time does.
constexpr float kEndMargin = 10.0f;
// Between two texts: 12 after the first, then the divider, then 10 more, so the next text starts
// 22 after the previous one ends.
constexpr float kSeparatorGap = 10.0f;
constexpr float kTrailingGap = 12.0f;
constexpr float kWidthPerByte = 6.3f;
// The time needs more than 70 free to the right of placement.x, which already includes the last
// text's trailing 12.
constexpr float kTimeRoom = 70.0f;

float width_of(const StatusSegment& segment) {
  // Example: "POLL: 500ms" is 11 bytes, so it takes at least 69.3, or its drawn width if that is
  // wider.
  return std::max(kWidthPerByte * static_cast<float>(segment.text.size()), segment.drawn_width);
}

// Where the segments `shown` go, in that order, from the strip's left end; x is left
// where the next segment's separator would go.
struct Placement {
  std::vector<PlacedSegment> segments;
  float x = 0.0f;
  float end = 0.0f;  // where the last text ends
};

Placement place(const Rect& strip, const std::vector<StatusSegment>& segments,
                const std::vector<std::size_t>& shown) {
  Placement placement;
  // end starts at x, so an empty list counts as fitting whenever the limit is at least 10 right of
  // the strip's left edge.
  placement.x = strip.min.x + kFirstX;
  placement.end = placement.x;
  for (const std::size_t i : shown) {
    PlacedSegment placed;
    placed.index = i;
    if (!placement.segments.empty()) {
      placed.separator_x = placement.x;
      placement.x += kSeparatorGap;
    }
    placed.x = placement.x;
    // Only end is checked against the limit; the trailing gap added next is not.
    placement.end = placement.x + width_of(segments[i]);
    placement.x = placement.end + kTrailingGap;
    placement.segments.push_back(placed);
  }
  return placement;
}

}  // namespace

StatusStripLayout layout_status_strip(const Rect& strip,
                                      const std::vector<StatusSegment>& segments) {
  const float limit = strip.max.x - kEndMargin;
  const auto fits = [&](const std::vector<std::size_t>& shown) {
    return place(strip, segments, shown).end <= limit;
  };
  std::vector<std::size_t> shown;
  std::size_t next = 0;
  // When the loop stops, next is the first index that did not fit, or segments.size() when all
  // fit.
  for (; next < segments.size(); ++next) {
    shown.push_back(next);
    if (!fits(shown)) {
      shown.pop_back();
      break;
    }
  }
  // Example: if POLL to GPU fit but THROT-FREE does not, next is 4. CTL (index 5) is kept, so the
  // list {0,1,2,3,5} is tried. GPU, then CPU, and so on are erased from just before CTL until the
  // list fits or CTL stands alone.
  for (std::size_t i = next; i < segments.size(); ++i) {
    if (!segments[i].kept) continue;
    std::vector<std::size_t> with = shown;
    with.push_back(i);
    while (!fits(with) && with.size() > 1) with.erase(with.end() - 2);
    // If even CTL alone does not fit, shown stays as the first pass left it.
    if (fits(with)) shown = std::move(with);
  }
  Placement placement = place(strip, segments, shown);
  StatusStripLayout layout;
  // The time gives way first: it shows only beside every segment.
  layout.time_visible = shown.size() == segments.size() && strip.max.x - placement.x > kTimeRoom;
  layout.segments = std::move(placement.segments);
  // The time anchor is set even when the time is hidden.
  layout.time_anchor = {strip.max.x - kEndMargin, strip.center_y()};
  return layout;
}

}  // namespace corvane

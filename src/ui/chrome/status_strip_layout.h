#pragma once
// The status strip's segments and where they go. Widths are estimated from the texts'
// byte length (6.3 per byte), never measured.

#include <optional>
#include <string>
#include <vector>

#include "config/app_config.h"
#include "hardware/telemetry_sample.h"
#include "ui/geometry.h"
#include "ui/paint/color.h"

namespace corvane {

struct StatusSegment {
  std::string text;
  Rgba color;
};

// The six segments in order: POLL, MODE, CPU, GPU, THROT-FREE, CTL.
std::vector<StatusSegment> status_segments(const ThemePalette& palette,
                                           std::uint64_t poll_interval_ms,
                                           const TelemetrySample& latest);

struct PlacedSegment {
  std::size_t index = 0;             // into the segment list
  float x = 0.0f;                    // left-centre anchor of the text
  std::optional<float> separator_x;  // every segment but the first
};

struct StatusStripLayout {
  std::vector<PlacedSegment> segments;  // the ones that fit, in order
  bool time_visible = false;
  Vec2 time_anchor;  // right-centre anchor of the sample's time
};

inline constexpr float kStatusStripHeight = 26.0f;

StatusStripLayout layout_status_strip(const Rect& strip,
                                      const std::vector<StatusSegment>& segments);

}  // namespace corvane

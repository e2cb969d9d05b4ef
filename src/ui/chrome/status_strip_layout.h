#pragma once
// The status strip's segments and where they go. A segment takes 6.3 per byte of its text
// (or its drawn width, where that is wider) and is shown whole or not at all.

#include <optional>
#include <string>
#include <vector>

#include "config/app_config.h"
#include "daemon/telemetry_sample.h"
#include "ui/geometry.h"
#include "ui/paint/color.h"

namespace corvane {

struct StatusSegment {
  std::string text;
  Rgba color;
  // Whether the program writes to the hardware must never drop out of a short strip: the
  // segments before such a one give way, from the right, until it fits.
  bool kept = false;
  // The text's width as drawn; 0 when not measured.
  float drawn_width = 0.0f;
};

// The six segments in order: POLL, MODE, CPU, GPU, THROT-FREE, CTL (kept).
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

// Segments go left to right while each fits whole before the strip's right margin; the
// time of the sample goes at the right end when all of them fit and more than 70 remain.
StatusStripLayout layout_status_strip(const Rect& strip,
                                      const std::vector<StatusSegment>& segments);

}  // namespace corvane

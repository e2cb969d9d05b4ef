#pragma once
// The thin diagonal hatching laid over the window's instrument surfaces. The lines are
// computed in closed form for the rectangle (parallel lines at a fixed spacing, clipped
// with a slab test), so a frame's hatching costs a few hundred segments at most.

#include <cstdint>
#include <optional>
#include <vector>

#include "config/app_config.h"
#include "ui/geometry.h"
#include "ui/paint/color.h"
#include "ui/theme/theme_style.h"

namespace corvane {

class Painter;

// The surface a call paints; each is switched by its own flag of PatternScopes.
enum class PatternScope : std::uint8_t {
  WindowBackdrop = 0,
  PanelAccents = 1,
  HeaderBand = 2,
  ActiveBars = 3,
};

struct PatternOverride {
  std::optional<float> spacing;  // replaces spacing_px
  std::optional<float> angle;    // degrees; replaces angle_deg
  float opacity_scale = 1.0f;    // multiplies the stored opacity
  bool force = false;            // draw even when hatching is switched off
};

struct Segment {
  Vec2 a;
  Vec2 b;
  friend bool operator==(const Segment&, const Segment&) = default;
};

// At most this many lines per pass; a pass that would need more draws none.
inline constexpr int kMaxHatchLineSpan = 2048;

// Appends the clipped segments of one family of parallel lines at `angle_deg`, `spacing`
// apart, to `out`.
void hatch_line_segments(const Rect& rect, float angle_deg, float spacing,
                         std::vector<Segment>& out);

// What one call would paint: the segments, their shared stroke and the clip rectangle.
struct HatchPlan {
  std::vector<Segment> segments;
  Stroke stroke;
};

// The decision part of paint_diagonal_pattern; none when nothing is to be drawn.
std::optional<HatchPlan> plan_diagonal_pattern(const Rect& rect,
                                               const DiagonalPatternConfig& config,
                                               PatternScope scope, Rgba color, bool emphasis,
                                               const PatternOverride& adjust);

// Draws the hatching of `rect` for `scope`, clipped to the rectangle.
void paint_diagonal_pattern(const Painter& painter, const Rect& rect,
                            const DiagonalPatternConfig& config, PatternScope scope, Rgba color,
                            bool emphasis, const PatternOverride& adjust);

// All segments as line shapes sharing one stroke.
void hatch_segments_to_shapes(const Painter& painter, const std::vector<Segment>& segments,
                              Stroke stroke);

}  // namespace corvane

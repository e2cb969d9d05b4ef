/*
 * Turns a rectangle and the hatching configuration into line segments and paints them.
 * plan_diagonal_pattern decides whether anything is drawn, derives the colour, stroke, angle and
 * spacing, and asks hatch_line_segments for one family of parallel lines, or two at right angles
 * for cross hatching; paint_diagonal_pattern paints that plan through a painter clipped to the
 * rectangle. Each line is found in closed form: its offset along the normal, then its span inside
 * the rectangle from the overlap of two slabs.
 */
#include "ui/theme/diagonal_pattern.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "config/limits.h"
#include "ui/paint/painter.h"

namespace corvane {
namespace {

// A scope value outside the four cases falls through to the final false and is never drawn.
bool scope_enabled(const PatternScopes& scopes, PatternScope scope) {
  switch (scope) {
    case PatternScope::WindowBackdrop: return scopes.window_backdrop;
    case PatternScope::PanelAccents: return scopes.panel_accents;
    case PatternScope::HeaderBand: return scopes.header_band;
    case PatternScope::ActiveBars: return scopes.active_bars;
  }
  return false;
}

// float to int32 with saturation; not a number gives 0.
std::int32_t saturate_to_int(float v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0f) return std::numeric_limits<std::int32_t>::max();
  if (v <= -2147483648.0f) return std::numeric_limits<std::int32_t>::min();
  // The bounds are checked first, since converting a float outside the int32 range is undefined
  // behaviour.
  return static_cast<std::int32_t>(v);
}

// Clamps with a NaN-safe result (NaN takes the lower bound).
float clamp_or_low(float v, float lo, float hi) {
  if (std::isnan(v)) return lo;
  return std::clamp(v, lo, hi);
}

struct Interval {
  float lo;
  float hi;
};

// The parameter range over which base + t * dir stays within [min, max] on one axis.
// None when the line never enters the slab.
std::optional<Interval> slab(float base, float dir, float min, float max) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  // Below this threshold the line counts as parallel to the slab, so it lies either wholly inside
  // or wholly outside.
  if (std::fabs(dir) < 0.000001f) {
    if (base >= min && base <= max) return Interval{-kInf, kInf};
    return std::nullopt;
  }
  const float t1 = (min - base) / dir;
  const float t2 = (max - base) / dir;
  // Dividing by a negative direction swaps the two ends, hence the min and max.
  return Interval{std::min(t1, t2), std::max(t1, t2)};
}

Vec2 clamp_into(Vec2 p, const Rect& r) {
  return {std::clamp(p.x, r.min.x, r.max.x), std::clamp(p.y, r.min.y, r.max.y)};
}

}  // namespace

void hatch_line_segments(const Rect& rect, float angle_deg, float spacing,
                         std::vector<Segment>& out) {
  // Degrees to radians, pi / 180.
  const float theta = angle_deg * 0.017453292f;
  const float s = std::sin(theta);
  const float c = std::cos(theta);

  // Signed distance of each corner along the lines' normal (-s, c).
  const Vec2 corners[4] = {rect.min, {rect.max.x, rect.min.y}, {rect.min.x, rect.max.y}, rect.max};
  float dmin = std::numeric_limits<float>::infinity();
  float dmax = -std::numeric_limits<float>::infinity();
  for (const Vec2& p : corners) {
    const float d = c * p.y - s * p.x;
    dmin = std::min(dmin, d);
    dmax = std::max(dmax, d);
  }
  // Example: (0,0)-(100,50) at 45 degrees and 10 apart gives corner distances from -70.71 to
  // 35.36, so k runs from -8 to 4, 13 candidate lines; those that miss the rectangle are dropped
  // below.
  const std::int32_t kmin = saturate_to_int(std::floor(dmin / spacing));
  const std::int32_t kmax = saturate_to_int(std::ceil(dmax / spacing));
  if (kmax < kmin) return;
  // Widened to 64 bits so that saturated ends cannot overflow the difference.
  if (static_cast<std::int64_t>(kmax) - kmin > kMaxHatchLineSpan) return;

  for (std::int64_t k = kmin; k <= kmax; ++k) {
    const float offset = static_cast<float>(k) * spacing;
    // The line's base point is its offset times the normal; its points are base + t * (c, s).
    const Vec2 base{offset * -s, offset * c};
    const auto x_range = slab(base.x, c, rect.min.x, rect.max.x);
    if (!x_range) continue;
    const auto y_range = slab(base.y, s, rect.min.y, rect.max.y);
    if (!y_range) continue;
    const float lo = std::max(x_range->lo, y_range->lo);
    const float hi = std::min(x_range->hi, y_range->hi);
    // Written negated so that a NaN bound also skips the line.
    if (!(lo <= hi)) continue;
    if (!std::isfinite(lo) || !std::isfinite(hi)) continue;
    // Pieces shorter than a quarter pixel, such as a corner only grazed, are dropped.
    if (hi - lo < 0.25f) continue;
    const Vec2 dir{c, s};
    // Clamping absorbs rounding that would put an end just outside the rectangle.
    out.push_back({clamp_into(base + dir * lo, rect), clamp_into(base + dir * hi, rect)});
  }
}

std::optional<HatchPlan> plan_diagonal_pattern(const Rect& rect,
                                               const DiagonalPatternConfig& config,
                                               PatternScope scope, Rgba color, bool emphasis,
                                               const PatternOverride& adjust) {
  // Forcing skips only the master switch; the scope flag below still applies.
  if (!config.enabled && !adjust.force) return std::nullopt;
  if (!scope_enabled(config.scopes, scope)) return std::nullopt;
  // The negated form also rejects NaN coordinates.
  if (!(rect.min.x < rect.max.x && rect.min.y < rect.max.y)) return std::nullopt;

  // The stored opacity is held within its limits and scaled by a non-negative factor; a NaN stored
  // opacity stays NaN and is rejected below.
  float opacity =
      std::max(adjust.opacity_scale, 0.0f) *
      std::min(std::max(config.opacity, limits::kPatternOpacity.min), limits::kPatternOpacity.max);
  if (emphasis) opacity = std::min(opacity * 1.35f, limits::kPatternOpacity.max);
  // Anything at or below 0.005, and NaN, draws nothing.
  if (!(opacity > 0.005f)) return std::nullopt;

  const float angle = adjust.angle.value_or(config.angle_deg);
  const float spacing = adjust.spacing.value_or(config.spacing_px);

  // For example, opacity 0.2 gives alpha 51; the floor of 1 keeps a faint pattern from rounding to
  // invisible.
  float alpha = std::round(opacity * 255.0f);
  alpha = std::clamp(alpha, 1.0f, 255.0f);
  const Rgba line_color = with_alpha(color, static_cast<std::uint8_t>(alpha));
  const float stroke_width = clamp_or_low(config.stroke_width, 0.5f, 6.0f);

  if (rect.width() < 0.5f || rect.height() < 0.5f) return std::nullopt;

  // Both are clamped after the overrides, so an override cannot leave these ranges, and a NaN
  // takes the low end.
  const float clamped_angle = clamp_or_low(angle, 15.0f, 75.0f);
  const float clamped_spacing = clamp_or_low(spacing, 6.0f, 48.0f);

  HatchPlan plan;
  plan.stroke = {stroke_width, line_color};
  hatch_line_segments(rect, clamped_angle, clamped_spacing, plan.segments);
  if (config.cross_hatch) {
    // The second family runs at right angles to the first, at the same spacing.
    hatch_line_segments(rect, clamped_angle + 90.0f, clamped_spacing, plan.segments);
  }
  if (plan.segments.empty()) return std::nullopt;
  return plan;
}

void paint_diagonal_pattern(const Painter& painter, const Rect& rect,
                            const DiagonalPatternConfig& config, PatternScope scope, Rgba color,
                            bool emphasis, const PatternOverride& adjust) {
  const auto plan = plan_diagonal_pattern(rect, config, scope, color, emphasis, adjust);
  if (!plan) return;
  // The clip stops the stroke's width at the segment ends from spilling past the rectangle.
  hatch_segments_to_shapes(painter.with_clip(rect), plan->segments, plan->stroke);
}

void hatch_segments_to_shapes(const Painter& painter, const std::vector<Segment>& segments,
                              Stroke stroke) {
  for (const Segment& segment : segments) painter.line(segment.a, segment.b, stroke);
}

}  // namespace corvane

/*
 * Checks the hatching used behind panels and bars in two layers. plan_diagonal_pattern takes a
 * rectangle, the pattern config, a scope, a stripe colour, an emphasis flag and an override, and
 * returns either nothing or a plan holding one stroke and its segments. hatch_line_segments does
 * the geometry: it fills a vector with parallel lines clipped to the rectangle. The plan tests
 * build their expected segments by calling hatch_line_segments with the clamped angle and spacing,
 * so they check the clamping and pass selection, while separate tests check the geometry itself.
 * paint_diagonal_pattern is checked through a PaintRecorder.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ui/theme/diagonal_pattern.h"
#include "ui/paint/painter.h"

namespace corvane {
namespace {

// 200 x 40 is well above the thinness cutoff that the thin-rectangle test finds between 0.4 and
// 0.5 px.
const Rect kRect{{0.0f, 0.0f}, {200.0f, 40.0f}};
// Opaque on purpose: the plan replaces the alpha with the computed one and keeps the RGB, as the
// alpha test checks against rgb_of(kStripe).
const Rgba kStripe{0x8B, 0x94, 0xA3, 255};

// Only the opacity changes; every other field keeps its default, which draws in every scope.
DiagonalPatternConfig config_with(float opacity) {
  DiagonalPatternConfig c;
  c.opacity = opacity;
  return c;
}

// Defaults to the header band, no emphasis, an empty override and kRect, so each test passes only
// what it varies.
std::optional<HatchPlan> plan(const DiagonalPatternConfig& c,
                              PatternScope scope = PatternScope::HeaderBand, bool emphasis = false,
                              PatternOverride adjust = {}, Rect rect = kRect) {
  return plan_diagonal_pattern(rect, c, scope, kStripe, emphasis, adjust);
}

// The angle of a segment in degrees, folded into 0..180.
float angle_of(const Segment& s) {
  // 57.29578 converts radians to degrees. atan2 gives -180..180, and adding 180 to a negative
  // result makes a segment stored in either direction read as the same angle.
  float a = std::atan2(s.b.y - s.a.y, s.b.x - s.a.x) * 57.29578f;
  if (a < 0) a += 180.0f;
  return a;
}

// The override's force flag draws even when the config is disabled.
TEST(DiagonalPattern, DisabledDrawsNothingUnlessForced) {
  DiagonalPatternConfig c;
  c.enabled = false;
  EXPECT_FALSE(plan(c));
  PatternOverride force;
  force.force = true;
  EXPECT_TRUE(plan(c, PatternScope::HeaderBand, false, force));
}

// A pointer to member lets one loop clear each of the four scope flags in turn.
TEST(DiagonalPattern, EachScopeReadsItsOwnFlag) {
  struct Case {
    PatternScope scope;
    bool PatternScopes::*flag;
  } cases[] = {{PatternScope::WindowBackdrop, &PatternScopes::window_backdrop},
               {PatternScope::PanelAccents, &PatternScopes::panel_accents},
               {PatternScope::HeaderBand, &PatternScopes::header_band},
               {PatternScope::ActiveBars, &PatternScopes::active_bars}};
  for (const Case& c : cases) {
    DiagonalPatternConfig config;
    EXPECT_TRUE(plan(config, c.scope));
    // Only this scope's flag is cleared, so the inner loop can show that the flags are
    // independent.
    config.scopes.*c.flag = false;
    EXPECT_FALSE(plan(config, c.scope));
    // Every other scope still draws.
    for (const Case& other : cases) {
      if (other.scope != c.scope) {
        EXPECT_TRUE(plan(config, other.scope));
      }
    }
  }
}

// The cases fit this rule: stored opacity is held at 0.45, then multiplied by the scale; emphasis
// multiplies that by 1.35 and holds the result at 0.45; nothing is drawn at or below 0.005;
// otherwise alpha = round(value x 255). For example 0.45 x 2 = 0.9 gives 230 without emphasis, but
// 0.9 x 1.35 is held at 0.45 and gives 115. A zero or negative scale draws nothing.
TEST(DiagonalPattern, AlphaFromOpacityScaleAndEmphasis) {
  struct Case {
    float opacity;
    float scale;
    bool emphasis;
    std::optional<int> alpha;  // none: nothing drawn
  } cases[] = {
      {0.45f, 2.0f, false, 230},  // meter stage 3
      {0.45f, 2.0f, true, 115},   // emphasis caps at 0.45 and so lowers such calls
      {0.11f, 1.0f, false, 28},   // default: round(28.05)
      {0.11f, 0.45f, false, 13},  // backdrop
      {0.11f, 1.0f, true, 38},    // 0.1485 x 255 = 37.87
      {0.9f, 1.0f, false, 115},   // stored opacity above 0.45 is held at 0.45
      {0.0f, 1.0f, false, std::nullopt},
      {0.11f, 0.0f, false, std::nullopt},
      {0.11f, -1.0f, false, std::nullopt},
      {0.005f, 1.0f, false, std::nullopt},  // at or below 0.005
      {0.0051f, 1.0f, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.opacity << " x " << c.scale << " emphasis " << c.emphasis);
    PatternOverride adjust;
    adjust.opacity_scale = c.scale;
    const auto p = plan(config_with(c.opacity), PatternScope::ActiveBars, c.emphasis, adjust);
    // Drawing or not must match first, so the alpha check below only runs on plans that exist.
    ASSERT_EQ(p.has_value(), c.alpha.has_value());
    if (p) {
      EXPECT_EQ(p->stroke.color.a, *c.alpha);
      EXPECT_EQ(rgb_of(p->stroke.color), rgb_of(kStripe));
    }
  }
}

// Heights and widths of 0.4, zero width and a rectangle whose max lies left of its min all plan
// nothing; the last check shows that 0.5 px is thick enough to draw.
TEST(DiagonalPattern, ThinOrEmptyRectanglesDrawNothing) {
  const DiagonalPatternConfig c;
  for (Rect r : {Rect{{0, 0}, {200, 0.4f}}, Rect{{0, 0}, {0.4f, 200}}, Rect{{10, 10}, {10, 50}},
                 Rect{{10, 10}, {5, 50}}}) {
    EXPECT_FALSE(plan(c, PatternScope::HeaderBand, false, {}, r));
  }
  EXPECT_TRUE(plan(c, PatternScope::HeaderBand, false, {}, Rect{{0, 0}, {200, 0.5f}}));
}

// The cases show the limits: angle held to 15..75 degrees, spacing to 6..48 px, stroke width to
// 0.5..6.
TEST(DiagonalPattern, StrokeAngleAndSpacingAreClamped) {
  struct Case {
    float angle;
    float spacing;
    float stroke;
    float want_angle;
    float want_spacing;
    float want_stroke;
  } cases[] = {{10, 14, 1, 15, 14, 1},
               {80, 14, 1, 75, 14, 1},
               {45, 2, 0.1f, 45, 6, 0.5f},
               {45, 100, 9, 45, 48, 6}};
  for (const Case& c : cases) {
    DiagonalPatternConfig config;
    config.angle_deg = c.angle;
    config.spacing_px = c.spacing;
    config.stroke_width = c.stroke;
    // A 1000 px square yields many lines, and the middle segment is used for the angle check.
    const Rect big{{0, 0}, {1000, 1000}};
    const auto p = plan(config, PatternScope::HeaderBand, false, {}, big);
    ASSERT_TRUE(p);
    EXPECT_FLOAT_EQ(p->stroke.width, c.want_stroke);
    std::vector<Segment> expected;
    hatch_line_segments(big, c.want_angle, c.want_spacing, expected);
    EXPECT_EQ(p->segments, expected);
    EXPECT_NEAR(angle_of(p->segments[p->segments.size() / 2]), c.want_angle, 0.01f);
  }
}

// Override values pass through the same limits as config values: 10 degrees becomes 15 and 2 px
// becomes 6.
TEST(DiagonalPattern, OverrideReplacesAngleAndSpacingBeforeClamping) {
  PatternOverride adjust;
  adjust.angle = 10.0f;
  adjust.spacing = 2.0f;
  const Rect big{{0, 0}, {500, 500}};
  const auto p = plan(DiagonalPatternConfig{}, PatternScope::HeaderBand, false, adjust, big);
  ASSERT_TRUE(p);
  std::vector<Segment> expected;
  hatch_line_segments(big, 15.0f, 6.0f, expected);
  EXPECT_EQ(p->segments, expected);
}

// With cross hatching a second pass at the clamped angle plus 90 (15 + 90 = 105) follows the
// first, so the last segment lies at 105 degrees.
TEST(DiagonalPattern, CrossHatchAddsTheClampedAnglePlus90) {
  DiagonalPatternConfig c;
  c.cross_hatch = true;
  c.angle_deg = 10.0f;
  const Rect big{{0, 0}, {400, 400}};
  const auto p = plan(c, PatternScope::HeaderBand, false, {}, big);
  ASSERT_TRUE(p);
  std::vector<Segment> first;
  std::vector<Segment> second;
  hatch_line_segments(big, 15.0f, c.spacing_px, first);
  hatch_line_segments(big, 105.0f, c.spacing_px, second);
  ASSERT_EQ(p->segments.size(), first.size() + second.size());
  EXPECT_NEAR(angle_of(p->segments.back()), 105.0f, 0.01f);
}

// A 100 x 40 rectangle offset from the origin, so the containment check is not trivially satisfied
// at zero.
TEST(DiagonalPattern, SegmentsStayInsideAndKeepTheSpacing) {
  std::vector<Segment> segments;
  const Rect r{{10, 20}, {110, 60}};
  hatch_line_segments(r, 45.0f, 14.0f, segments);
  ASSERT_FALSE(segments.empty());
  for (const Segment& s : segments) {
    for (Vec2 p : {s.a, s.b}) {
      EXPECT_TRUE(r.contains(p)) << p.x << "," << p.y;
    }
    EXPECT_GE(std::hypot(s.b.x - s.a.x, s.b.y - s.a.y), 0.25f);
  }
  // Neighbouring lines are one spacing apart along the normal (-s, c).
  const float n = 0.70710677f;
  const float d0 = n * segments[0].a.y - n * segments[0].a.x;
  const float d1 = n * segments[1].a.y - n * segments[1].a.x;
  EXPECT_NEAR(std::fabs(d1 - d0), 14.0f, 0.01f);
}

// The limit applies to the whole pass: above 2048 lines the vector stays empty rather than holding
// a partial set.
TEST(DiagonalPattern, APassBeyond2048LinesDrawsNone) {
  std::vector<Segment> segments;
  // At 45 degrees and 6 px the normal extent of a 13000 x 13000 square is ~18385 px,
  // 3064 lines: the pass draws nothing at all.
  hatch_line_segments({{0, 0}, {13000, 13000}}, 45.0f, 6.0f, segments);
  EXPECT_TRUE(segments.empty());
  // A little under the limit draws them all.
  hatch_line_segments({{0, 0}, {8000, 8000}}, 45.0f, 6.0f, segments);
  EXPECT_GT(segments.size(), 1800u);
  EXPECT_LE(segments.size(), 2049u);
}

// With a 14 x 14 square and 14 px spacing at 45 degrees a line runs through a corner, where the
// clip would give a near-zero-length segment.
TEST(DiagonalPattern, CornerTouchesAreDropped) {
  // A line through the exact corner (0,0) only touches the rectangle there: no segment
  // shorter than a quarter pixel is produced.
  std::vector<Segment> segments;
  hatch_line_segments({{0, 0}, {14, 14}}, 45.0f, 14.0f, segments);
  for (const Segment& s : segments) {
    EXPECT_GE(std::hypot(s.b.x - s.a.x, s.b.y - s.a.y), 0.25f);
  }
}

// The painter's clip is much larger than kRect, so any clip equal to kRect on the recorded ops
// comes from the pattern itself. The 0.85 in the override is the opacity scale, as the alpha of 24
// shows.
TEST(DiagonalPattern, PaintsLinesClippedToTheRectangle) {
  PaintRecorder recorder;
  const Painter painter(&recorder, {{0, 0}, {1000, 1000}});
  paint_diagonal_pattern(painter, kRect, DiagonalPatternConfig{}, PatternScope::HeaderBand, kStripe,
                         false, PatternOverride{std::nullopt, std::nullopt, 0.85f, false});
  const auto lines = recorder.of_kind(PaintOp::Kind::Segment);
  ASSERT_FALSE(lines.empty());
  // Every recorded op is a segment, so the pattern draws nothing else, such as a background.
  EXPECT_EQ(lines.size(), recorder.ops().size());
  for (const PaintOp* op : lines) {
    EXPECT_EQ(op->clip, kRect);
    EXPECT_EQ(op->stroke.color.a, 24);  // round(0.85 x 0.11 x 255) = round(23.84)
    EXPECT_FLOAT_EQ(op->stroke.width, 1.0f);
  }
}

}  // namespace
}  // namespace corvane

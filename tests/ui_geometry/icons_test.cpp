/*
 * Checks the vector icons and small widgets by recording what they paint rather than rasterising.
 * Each test draws into a fresh PaintRecorder through a Painter and then inspects the recorded ops:
 * their kinds and counts, their points, rectangles, radii, strokes and placements. Icons are
 * checked for staying inside their box, for a fixed mix of shapes per kind, and for a few exact
 * geometries. The status chip, focus ring and the painter's stroke placement are checked for exact
 * rectangles, colours and widths, in both normal and high-contrast modes.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ui/widgets/focus_ring.h"
#include "ui/widgets/icons.h"
#include "ui/widgets/status_chip.h"

namespace corvane {
namespace {

// An arbitrary opaque ink; these tests check geometry and counts, not colour.
const Rgba kInk{200, 210, 220, 255};

// The painter's clip spans -1000..1000, wide enough that clipping never alters the recorded
// points.
struct Drawn {
  PaintRecorder recorder;
  Painter painter{&recorder, {{-1000, -1000}, {1000, 1000}}};
};

// Loops over kinds 0..14, the fifteen kinds listed in the shape-count table; points may sit up to
// half a pixel outside the box.
TEST(Icons, EveryKindDrawsSomethingInsideItsBox) {
  const Rect box{{10, 10}, {26, 26}};
  for (int k = 0; k <= 14; ++k) {
    Drawn d;
    paint_icon(d.painter, box, static_cast<IconKind>(k), kInk, 1.4f);
    ASSERT_FALSE(d.recorder.ops().empty()) << k;
    for (const PaintOp& op : d.recorder.ops()) {
      for (Vec2 p : op.points) {
        EXPECT_TRUE(box.expand(0.5f).contains(p)) << "kind " << k << " point " << p.x << "," << p.y;
      }
    }
  }
}

// Every column is checked for each kind, so an unlisted shape kind must show a count of zero.
TEST(Icons, ShapeCountsPerKind) {
  using K = PaintOp::Kind;
  struct Case {
    IconKind kind;
    std::size_t segments, polylines, closed, rect_strokes, rect_fills, circle_strokes, dots;
  } cases[] = {
      {IconKind::Home, 0, 1, 0, 1, 0, 0, 0},         {IconKind::Control, 3, 0, 0, 0, 3, 0, 0},
      {IconKind::Algorithm, 12, 0, 0, 1, 1, 0, 0},   {IconKind::Appearance, 2, 0, 0, 3, 1, 0, 0},
      {IconKind::Settings, 0, 0, 1, 0, 0, 1, 0},     {IconKind::Cool, 2, 0, 1, 0, 0, 0, 0},
      {IconKind::Warm, 1, 0, 0, 0, 0, 1, 0},         {IconKind::Hot, 1, 0, 1, 0, 0, 0, 1},
      {IconKind::Throttle, 2, 0, 1, 0, 0, 0, 0},     {IconKind::Tray, 6, 0, 0, 0, 0, 0, 0},
      {IconKind::Minimize, 1, 0, 0, 0, 0, 0, 0},     {IconKind::Maximize, 1, 0, 0, 1, 0, 0, 0},
      {IconKind::Close, 2, 0, 0, 0, 0, 0, 0},        {IconKind::ShieldCheck, 2, 0, 1, 0, 0, 0, 0},
      {IconKind::OctagonAlert, 1, 0, 1, 0, 0, 0, 1},
  };
  for (const Case& c : cases) {
    Drawn d;
    paint_icon(d.painter, {{0, 0}, {16, 16}}, c.kind, kInk, 1.4f);
    const auto& r = d.recorder;
    SCOPED_TRACE(static_cast<int>(c.kind));
    EXPECT_EQ(r.count(K::Segment), c.segments);
    EXPECT_EQ(r.count(K::Polyline), c.polylines);
    EXPECT_EQ(r.count(K::ClosedPath), c.closed);
    EXPECT_EQ(r.count(K::RectStroke), c.rect_strokes);
    EXPECT_EQ(r.count(K::RectFilled), c.rect_fills);
    EXPECT_EQ(r.count(K::CircleStroke), c.circle_strokes);
    EXPECT_EQ(r.count(K::CircleFilled), c.dots);
  }
}

// The icon is sized from the shorter side, 20, and centred in the 100 px width, so the minimise
// line spans 0.75 s either side of x = 50 and sits 0.25 s below the centre.
TEST(Icons, NonSquareBoxUsesTheShorterSideCentred) {
  Drawn d;
  paint_icon(d.painter, {{0, 0}, {100, 20}}, IconKind::Minimize, kInk, 1.0f);
  const PaintOp& line = d.recorder.ops().at(0);
  // s = 0.42 x 20 = 8.4 around the centre (50, 10).
  EXPECT_FLOAT_EQ(line.points[0].x, 50.0f - 0.75f * 8.4f);
  EXPECT_FLOAT_EQ(line.points[1].x, 50.0f + 0.75f * 8.4f);
  EXPECT_FLOAT_EQ(line.points[0].y, 10.0f + 0.25f * 8.4f);
}

// A 0.3 stroke is raised to 1.0 on segments and the dot keeps a 1.0 radius; at a 2.0 stroke the
// dot radius is 1.3.
TEST(Icons, ThinStrokesAreRaisedAndDotsKeepOnePixel) {
  for (IconKind kind : {IconKind::Hot, IconKind::OctagonAlert}) {
    Drawn d;
    paint_icon(d.painter, {{0, 0}, {16, 16}}, kind, kInk, 0.3f);
    for (const PaintOp* op : d.recorder.of_kind(PaintOp::Kind::Segment)) {
      EXPECT_FLOAT_EQ(op->stroke.width, 1.0f);
    }
    const auto dots = d.recorder.of_kind(PaintOp::Kind::CircleFilled);
    ASSERT_EQ(dots.size(), 1u);
    EXPECT_FLOAT_EQ(dots[0]->radius, 1.0f);
  }
  Drawn wide;
  paint_icon(wide.painter, {{0, 0}, {16, 16}}, IconKind::Hot, kInk, 2.0f);
  EXPECT_FLOAT_EQ(wide.recorder.of_kind(PaintOp::Kind::CircleFilled)[0]->radius, 1.3f);
}

// At every size the inner line stays 1.5 px below the top and spans the box's full requested
// width; the box is stroked inside its rect.
TEST(Icons, MaximizeInnerLineStaysOneAndAHalfBelowTheTop) {
  for (float size : {12.0f, 16.0f, 40.0f, 100.0f}) {
    Drawn d;
    paint_icon(d.painter, {{0, 0}, {size, size}}, IconKind::Maximize, kInk, 1.4f);
    const PaintOp* box = d.recorder.of_kind(PaintOp::Kind::RectStroke).at(0);
    const PaintOp* line = d.recorder.of_kind(PaintOp::Kind::Segment).at(0);
    EXPECT_FLOAT_EQ(line->points[0].y, box->requested_rect.min.y + 1.5f) << size;
    EXPECT_FLOAT_EQ(line->points[0].x, box->requested_rect.min.x);
    EXPECT_FLOAT_EQ(line->points[1].x, box->requested_rect.max.x);
    EXPECT_EQ(box->placement, StrokePlacement::Inside);
  }
}

// The first two points share y = -10, so the top edge is flat and 10 is the distance to the edges;
// each edge is then 2 x 10 x tan 22.5 = 8.2842712.
TEST(Icons, OctagonHasFlatEdgesOfEqualLength) {
  Drawn d;
  paint_octagon(d.painter, {0, 0}, 10.0f, {1.0f, kInk});
  const PaintOp& op = d.recorder.ops().at(0);
  ASSERT_EQ(op.kind, PaintOp::Kind::ClosedPath);
  ASSERT_EQ(op.points.size(), 8u);
  EXPECT_FLOAT_EQ(op.points[0].y, -10.0f);
  EXPECT_FLOAT_EQ(op.points[1].y, -10.0f);
  for (std::size_t i = 0; i < 8; ++i) {
    const Vec2 a = op.points[i];
    const Vec2 b = op.points[(i + 1) % 8];
    EXPECT_NEAR(std::hypot(b.x - a.x, b.y - a.y), 8.2842712f, 1e-3f) << i;
  }
}

// The chip at (100, 50) is 72 x 20 in both modes; high contrast raises the tint alpha from 28 to
// 48 and the border from 1 to 1.5, while the word's position and style stay the same.
TEST(StatusChip, TintBorderIconAndWordPerStage) {
  const ThemePalette p;
  struct Case {
    ThermalStage stage;
    Rgb colour;
    const char* word;
  } cases[] = {{ThermalStage::Cool, p.temp_cool, "COOL"},
               {ThermalStage::Warm, p.temp_warm, "WARM"},
               {ThermalStage::Hot, p.temp_hot, "HOT"},
               {ThermalStage::Throttle, p.temp_throttle, "THROT"}};
  for (const Case& c : cases) {
    for (bool hc : {false, true}) {
      Drawn d;
      status_chip(d.painter, {100, 50}, c.stage, p, hc);
      const auto& ops = d.recorder.ops();
      ASSERT_GE(ops.size(), 4u);
      EXPECT_EQ(ops[0].kind, PaintOp::Kind::RectFilled);
      EXPECT_EQ(ops[0].rect, (Rect{{100, 50}, {172, 70}}));
      EXPECT_EQ(ops[0].fill, with_alpha(c.colour, hc ? 48 : 28));
      EXPECT_EQ(ops[1].kind, PaintOp::Kind::RectStroke);
      EXPECT_EQ(ops[1].stroke, (Stroke{hc ? 1.5f : 1.0f, opaque(c.colour)}));
      EXPECT_EQ(ops[1].placement, StrokePlacement::Inside);
      const PaintOp* word = d.recorder.find_text(c.word);
      ASSERT_NE(word, nullptr);
      EXPECT_EQ(word->points[0], (Vec2{121, 60}));
      EXPECT_EQ(word->style, mono(10.5f));
      EXPECT_EQ(word->fill, opaque(c.colour));
    }
  }
}

// Placement moves the stroke's centre line by half the width, here 1: Inside shrinks the rect and
// the radii by 1 (3 to 2), Centred keeps both, Outside grows them by 1. With top-only radii the
// bottom corners stay 0 instead of becoming 1.
TEST(Painter, StrokePlacementMovesTheCentreLine) {
  PaintRecorder recorder;
  const Painter painter(&recorder, Rect{{0, 0}, {100, 100}});
  const Rect r{{10, 10}, {40, 30}};
  painter.rect_stroke(r, CornerRadii::all(3), {2.0f, kInk}, StrokePlacement::Inside);
  painter.rect_stroke(r, CornerRadii::all(3), {2.0f, kInk}, StrokePlacement::Centred);
  painter.rect_stroke(r, CornerRadii::top(3), {2.0f, kInk}, StrokePlacement::Outside);
  const auto& ops = recorder.ops();
  EXPECT_EQ(ops[0].rect, r.expand(-1.0f));
  EXPECT_EQ(ops[0].radii, CornerRadii::all(2.0f));
  EXPECT_EQ(ops[1].rect, r);
  EXPECT_EQ(ops[2].rect, r.expand(1.0f));
  EXPECT_EQ(ops[2].radii, (CornerRadii{4.0f, 4.0f, 0.0f, 0.0f}));
}

// Two outside strokes: a 2 px ring in the background colour 1.5 beyond the button, then the focus
// colour 1 beyond it, recorded in that order so the focus ring is painted last. High contrast
// changes only the second width.
TEST(Painter, FocusRingGeometry) {
  PaintRecorder recorder;
  const Painter painter(&recorder, Rect{{0, 0}, {100, 100}});
  const ThemePalette p;
  const Rect button{{10, 4}, {40, 34}};
  for (bool hc : {false, true}) {
    recorder.clear();
    paint_focus_ring(painter, button, p, hc);
    const auto& ops = recorder.ops();
    ASSERT_EQ(ops.size(), 2u);
    EXPECT_EQ(ops[0].requested_rect, (Rect{{8.5f, 2.5f}, {41.5f, 35.5f}}));
    EXPECT_EQ(ops[0].stroke, (Stroke{2.0f, opaque(p.bg)}));
    EXPECT_EQ(ops[1].requested_rect, (Rect{{9, 3}, {41, 35}}));
    EXPECT_EQ(ops[1].stroke, (Stroke{hc ? 2.5f : 2.0f, opaque(p.focus_ring)}));
    for (const PaintOp& op : ops) EXPECT_EQ(op.placement, StrokePlacement::Outside);
  }
}

}  // namespace
}  // namespace corvane

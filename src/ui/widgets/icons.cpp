/*
 * Draws each icon kind with the Painter's primitives in a unit grid centred on the box it is
 * given. paint_icon builds one IconFrame per call (centre, scale, stroke width, colour and
 * painter) and dispatches by kind, either to a paint_* helper or to a short inline sequence of
 * lines, outlines and dots. The frame maps unit coordinates to pixels, so each shape is written
 * once and scales with the box. paint_octagon is shared by the Throttle and OctagonAlert icons and
 * is also exported.
 */
#include "ui/widgets/icons.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

namespace corvane {
namespace {

// Icon coordinates: (a, b) means (cx + a*s, cy + b*s).
struct IconFrame {
  Vec2 c;
  float s;
  float w;
  Rgba color;
  // Held by reference: a frame lives only within one paint_icon call and must not outlive its
  // painter.
  const Painter& painter;

  // Example: a 40 x 20 box centred on (100, 50) gives s = 8.4, so at(1, -0.5) is (108.4, 45.8).
  Vec2 at(float a, float b) const { return {c.x + a * s, c.y + b * s}; }
  Rect box(float a0, float b0, float a1, float b1) const { return {at(a0, b0), at(a1, b1)}; }
  Stroke stroke() const { return {w, color}; }

  void line(float a0, float b0, float a1, float b1, float width) const {
    painter.line(at(a0, b0), at(a1, b1), {width, color});
  }
  void line(float a0, float b0, float a1, float b1) const { line(a0, b0, a1, b1, w); }
  // Each unit point is mapped to pixels and the path is closed back to its first point, unlike the
  // polyline in paint_home.
  void outline(std::initializer_list<Vec2> pts) const {
    std::vector<Vec2> points;
    points.reserve(pts.size());
    for (const Vec2& p : pts) points.push_back(at(p.x, p.y));
    painter.closed_path(std::move(points), stroke());
  }
  void box_outline(float a0, float b0, float a1, float b1, float radius) const {
    // The radius is in pixels, not unit coordinates. Stroking inside keeps the outline within the
    // box at any width.
    painter.rect_stroke(box(a0, b0, a1, b1), CornerRadii::all(radius), stroke(),
                        StrokePlacement::Inside);
  }
  void filled_box(float a0, float b0, float a1, float b1, float radius) const {
    painter.rect_filled(box(a0, b0, a1, b1), CornerRadii::all(radius), color);
  }
  void dot(float a, float b) const {
    // The radius follows the stroke width but is at least 1 px, so a thin icon still shows a dot
    // (w = 2 gives 1.3 px).
    painter.circle_filled(at(a, b), std::max(0.65f * w, 1.0f), color);
  }
};

void paint_home(const IconFrame& f) {
  f.box_outline(-1, -1, 1, 1, 2);
  std::vector<Vec2> trace;
  // An open polyline inside the rounded square; its ends stop short of the square's sides.
  for (Vec2 p : {Vec2{-0.75f, 0.1f}, Vec2{-0.35f, 0.1f}, Vec2{-0.12f, -0.55f}, Vec2{0.15f, 0.48f},
                 Vec2{0.38f, -0.15f}, Vec2{0.75f, -0.15f}}) {
    trace.push_back(f.at(p.x, p.y));
  }
  f.painter.polyline(std::move(trace), f.stroke());
}

void paint_control(const IconFrame& f) {
  // The rails are a bit thinner than the stroke, at least 1 px, so the filled knobs stand out on
  // them.
  const float rail = std::max(0.85f * f.w, 1.0f);
  f.line(-1, -0.55f, 1, -0.55f, rail);
  f.filled_box(-0.53f, -0.76f, -0.17f, -0.34f, 1);
  f.line(-1, 0, 1, 0, rail);
  f.filled_box(0.22f, -0.21f, 0.58f, 0.21f, 1);
  f.line(-1, 0.55f, 1, 0.55f, rail);
  f.filled_box(-0.28f, 0.34f, 0.08f, 0.76f, 1);
}

void paint_algorithm(const IconFrame& f) {
  f.box_outline(-0.6f, -0.6f, 0.6f, 0.6f, 1);
  f.filled_box(-0.25f, -0.25f, 0.25f, 0.25f, 0);
  // Three pins on each side reach from the chip's edge at 0.6 out to 0.94.
  for (float t : {-0.32f, 0.0f, 0.32f}) {
    f.line(t, -0.6f, t, -0.94f);
    f.line(t, 0.6f, t, 0.94f);
    f.line(-0.6f, t, -0.94f, t);
    f.line(0.6f, t, 0.94f, t);
  }
}

void paint_appearance(const IconFrame& f) {
  f.filled_box(-0.83f, -0.83f, -0.11f, -0.11f, 1);
  f.box_outline(0.11f, -0.83f, 0.83f, -0.11f, 1);
  f.box_outline(-0.83f, 0.11f, -0.11f, 0.83f, 1);
  f.box_outline(0.11f, 0.11f, 0.83f, 0.83f, 1);
  f.line(-0.83f, 0.11f, -0.11f, 0.83f);
  f.line(0.11f, -0.83f, 0.83f, -0.11f);
}

void paint_settings(const IconFrame& f) {
  std::vector<Vec2> hexagon;
  for (int i = 0; i < 6; ++i) {
    // Degrees to radians. Starting at 0° puts vertices left and right, giving flat top and bottom
    // edges.
    const float a = static_cast<float>(i) * 60.0f * 0.017453292f;
    hexagon.push_back(f.at(0.92f * std::cos(a), 0.92f * std::sin(a)));
  }
  f.painter.closed_path(std::move(hexagon), f.stroke());
  f.painter.circle_stroke(f.c, 0.36f * f.s, f.stroke());
}

}  // namespace

void paint_octagon(const Painter& painter, Vec2 c, float r, Stroke stroke) {
  // k = r·tan(22.5°), half of an edge of a regular octagon whose flat sides lie r from the centre.
  // For r = 10, k ≈ 4.14.
  const float k = r * 0.41421357f;
  painter.closed_path({{c.x - k, c.y - r},
                       {c.x + k, c.y - r},
                       {c.x + r, c.y - k},
                       {c.x + r, c.y + k},
                       {c.x + k, c.y + r},
                       {c.x - k, c.y + r},
                       {c.x - r, c.y + k},
                       {c.x - r, c.y - k}},
                      stroke);
}

void paint_icon(const Painter& painter, const Rect& box, IconKind kind, Rgba color,
                float stroke_width) {
  // The NaN test is needed: std::max(NaN, 1.0f) returns NaN. Any width below 1 px is raised to 1.
  const float w = std::isnan(stroke_width) ? 1.0f : std::max(stroke_width, 1.0f);
  // Unit ±1 spans 84% of the shorter side, which leaves a margin for the stroke.
  const IconFrame f{box.center(), 0.42f * std::min(box.width(), box.height()), w, color, painter};

  switch (kind) {
    case IconKind::Home: paint_home(f); break;
    case IconKind::Control: paint_control(f); break;
    case IconKind::Algorithm: paint_algorithm(f); break;
    case IconKind::Appearance: paint_appearance(f); break;
    case IconKind::Settings: paint_settings(f); break;
    case IconKind::Cool:
      f.outline({{0, -0.9f}, {0.9f, 0}, {0, 0.9f}, {-0.9f, 0}});
      f.line(-0.38f, -0.1f, 0, 0.3f);
      f.line(0.38f, -0.1f, 0, 0.3f);
      break;
    case IconKind::Warm:
      painter.circle_stroke(f.c, 0.85f * f.s, f.stroke());
      f.line(-0.45f, 0, 0.45f, 0);
      break;
    case IconKind::Hot:
      f.outline({{0, -0.9f}, {0.9f, 0.72f}, {-0.9f, 0.72f}});
      f.line(0, -0.32f, 0, 0.25f);
      f.dot(0, 0.48f);
      break;
    case IconKind::Throttle:
      // Slightly larger than OctagonAlert's octagon (0.92), so the cross fits inside it.
      paint_octagon(painter, f.c, 0.95f * f.s, f.stroke());
      f.line(-0.38f, -0.38f, 0.38f, 0.38f);
      f.line(0.38f, -0.38f, -0.38f, 0.38f);
      break;
    case IconKind::Tray:
      f.line(-0.75f, 0.65f, 0.75f, 0.65f);
      f.line(-0.75f, 0.28f, -0.75f, 0.65f);
      f.line(0.75f, 0.28f, 0.75f, 0.65f);
      f.line(0, -0.65f, 0, 0.28f);
      f.line(-0.36f, -0.08f, 0, 0.28f);
      f.line(0.36f, -0.08f, 0, 0.28f);
      break;
    case IconKind::Minimize: f.line(-0.75f, 0.25f, 0.75f, 0.25f); break;
    case IconKind::Maximize: {
      // Kept in pixels so the strip can be placed a fixed offset below the top edge.
      const Rect outline = f.box(-0.725f, -0.725f, 0.725f, 0.725f);
      f.box_outline(-0.725f, -0.725f, 0.725f, 0.725f, 0);
      // The title strip of the window symbol, a fixed 1.5 px under the top at any size.
      const float y = outline.min.y + 1.5f;
      painter.line({outline.min.x, y}, {outline.max.x, y}, f.stroke());
      break;
    }
    case IconKind::Close:
      f.line(-0.68f, -0.68f, 0.68f, 0.68f);
      f.line(0.68f, -0.68f, -0.68f, 0.68f);
      break;
    case IconKind::ShieldCheck:
      f.outline({{0, -0.92f},
                 {0.8f, -0.56f},
                 {0.68f, 0.34f},
                 {0, 0.95f},
                 {-0.68f, 0.34f},
                 {-0.8f, -0.56f}});
      f.line(-0.34f, 0.04f, -0.08f, 0.34f);
      f.line(-0.08f, 0.34f, 0.4f, -0.28f);
      break;
    case IconKind::OctagonAlert:
      paint_octagon(painter, f.c, 0.92f * f.s, f.stroke());
      f.line(0, -0.45f, 0, 0.14f);
      f.dot(0, 0.44f);
      break;
  }
}

}  // namespace corvane

/*
 * Turns each drawing call into a PaintOp record and hands it, stamped with the painter's clip
 * rectangle, to the painter's sink; a painter with no sink draws nothing. Rectangle strokes are
 * recorded along the stroke's centre line for the chosen placement, and the caller's rectangle is
 * kept beside that path. PaintRecorder looks up its stored ops by kind or by exact text.
 * paint_focus_ring layers two outside strokes: a halo in the background colour under a ring in the
 * focus colour.
 */
#include "ui/widgets/painter.h"

#include <algorithm>
#include <utility>

namespace corvane {

// Pointers into ops_, in recording order; they point at valid ops only while ops_ is not changed.
std::vector<const PaintOp*> PaintRecorder::of_kind(PaintOp::Kind kind) const {
  std::vector<const PaintOp*> out;
  for (const PaintOp& op : ops_) {
    if (op.kind == kind) out.push_back(&op);
  }
  return out;
}

// The first Text op whose string equals `text` exactly; nullptr when there is none.
const PaintOp* PaintRecorder::find_text(std::string_view text) const {
  for (const PaintOp& op : ops_) {
    if (op.kind == PaintOp::Kind::Text && op.text == text) return &op;
  }
  return nullptr;
}

// Every drawing method ends here. The painter's clip overwrites any clip already set on the op.
void Painter::emit(PaintOp op) const {
  if (!sink_) return;
  op.clip = clip_;
  sink_->paint(op);
}

void Painter::line(Vec2 a, Vec2 b, Stroke stroke) const {
  PaintOp op;
  op.kind = PaintOp::Kind::Segment;
  op.points = {a, b};
  op.stroke = stroke;
  emit(std::move(op));
}

void Painter::polyline(std::vector<Vec2> points, Stroke stroke) const {
  PaintOp op;
  op.kind = PaintOp::Kind::Polyline;
  op.points = std::move(points);
  op.stroke = stroke;
  emit(std::move(op));
}

void Painter::closed_path(std::vector<Vec2> points, Stroke stroke) const {
  PaintOp op;
  op.kind = PaintOp::Kind::ClosedPath;
  op.points = std::move(points);
  op.stroke = stroke;
  emit(std::move(op));
}

void Painter::rect_filled(const Rect& rect, CornerRadii radii, Rgba fill) const {
  PaintOp op;
  op.kind = PaintOp::Kind::RectFilled;
  op.rect = rect;
  op.requested_rect = rect;
  op.radii = radii;
  op.fill = fill;
  emit(std::move(op));
}

void Painter::rect_stroke(const Rect& rect, CornerRadii radii, Stroke stroke,
                          StrokePlacement placement) const {
  // The path runs along the stroke's centre line.
  float shift = 0.0f;
  // With Inside, a 2 px stroke gives a shift of -1, so the path lies 1 px in from the requested
  // edge. Outside gives +1, and any other placement keeps 0.
  if (placement == StrokePlacement::Inside) shift = -stroke.width * 0.5f;
  if (placement == StrokePlacement::Outside) shift = stroke.width * 0.5f;
  // Corner radii move with the shift and are floored at 0, so radius 2 with shift -1 becomes 1. A
  // corner of 0 or less stays square.
  auto grow = [shift](float r) { return r > 0.0f ? std::max(r + shift, 0.0f) : 0.0f; };
  PaintOp op;
  op.kind = PaintOp::Kind::RectStroke;
  op.requested_rect = rect;
  // rect is the centre-line path that gets drawn; requested_rect is the rectangle the caller asked
  // for.
  op.rect = rect.expand(shift);
  op.radii = {grow(radii.nw), grow(radii.ne), grow(radii.sw), grow(radii.se)};
  op.stroke = stroke;
  op.placement = placement;
  emit(std::move(op));
}

void Painter::circle_filled(Vec2 centre, float radius, Rgba fill) const {
  PaintOp op;
  op.kind = PaintOp::Kind::CircleFilled;
  op.points = {centre};
  op.radius = radius;
  op.fill = fill;
  emit(std::move(op));
}

void Painter::circle_stroke(Vec2 centre, float radius, Stroke stroke) const {
  PaintOp op;
  op.kind = PaintOp::Kind::CircleStroke;
  op.points = {centre};
  op.radius = radius;
  op.stroke = stroke;
  emit(std::move(op));
}

void Painter::text(Vec2 pos, Anchor anchor, std::string_view text, TextStyle style,
                   Rgba color) const {
  PaintOp op;
  op.kind = PaintOp::Kind::Text;
  op.points = {pos};
  op.anchor = anchor;
  // The text is copied into the op, so the caller's view need not outlive the call.
  op.text = std::string(text);
  op.style = style;
  op.fill = color;
  emit(std::move(op));
}

void paint_focus_ring(const Painter& painter, const Rect& rect, const ThemePalette& palette,
                      bool high_contrast) {
  // Drawn first and 0.5 px further out: a 2 px background-coloured halo that separates the ring
  // from whatever fill lies behind it.
  painter.rect_stroke(rect.expand(1.5f), CornerRadii::all(3.0f), {2.0f, opaque(palette.bg)},
                      StrokePlacement::Outside);
  // High contrast thickens the ring from 2 px to 2.5 px; its inner edge stays 1 px outside the
  // element.
  painter.rect_stroke(rect.expand(1.0f), CornerRadii::all(3.0f),
                      {high_contrast ? 2.5f : 2.0f, opaque(palette.focus_ring)},
                      StrokePlacement::Outside);
}

}  // namespace corvane

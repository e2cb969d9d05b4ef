#pragma once
// The window's painter: the few primitives the instruments are drawn from, with exact
// geometry. Dear ImGui's own AddLine/AddRect shift strokes by half a pixel and know one
// corner radius only; this painter places strokes inside, centred on or outside a
// rectangle's edge, takes a radius per corner and anchors text at a point.
//
// A painter draws into a Dear ImGui draw list, into a recorder (the tests assert the
// shapes a widget drew: colours, widths, counts) or both.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <imgui.h>

#include "ui/fonts.h"
#include "ui/geometry.h"
#include "ui/paint/color.h"
#include "ui/paint/stroke.h"

namespace corvane {

enum class StrokePlacement : std::uint8_t { Inside, Centred, Outside };

struct CornerRadii {
  float nw = 0.0f;
  float ne = 0.0f;
  float sw = 0.0f;
  float se = 0.0f;
  static constexpr CornerRadii all(float r) { return {r, r, r, r}; }
  static constexpr CornerRadii top(float r) { return {r, r, 0.0f, 0.0f}; }
  friend bool operator==(const CornerRadii&, const CornerRadii&) = default;
};

// Where the anchor point sits on the text's box.
enum class Anchor : std::uint8_t { LeftCenter, Center, RightCenter, LeftTop };

struct TextStyle {
  FontFamily family = FontFamily::Proportional;
  float size = 12.5f;  // points
  bool strong = false;
  friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

inline constexpr TextStyle mono(float size) { return {FontFamily::Monospace, size, false}; }
inline constexpr TextStyle proportional(float size) {
  return {FontFamily::Proportional, size, false};
}

// One shape as painted, in the painter's coordinates.
struct PaintOp {
  enum class Kind : std::uint8_t {
    Segment,       // points[0]-points[1], stroke
    Polyline,      // open, stroke
    ClosedPath,    // closed outline, stroke, no fill
    RectFilled,    // rect, radii, fill
    RectStroke,    // rect (the stroke's centre line), radii (of that line), stroke, placement
    CircleFilled,  // centre points[0], radius, fill
    CircleStroke,  // centre points[0], radius, stroke
    Text,          // points[0] anchor point, anchor, text, style, fill = colour
  };
  Kind kind = Kind::Segment;
  std::vector<Vec2> points;
  Rect rect;
  CornerRadii radii;
  float radius = 0.0f;
  Rgba fill = kTransparent;
  Stroke stroke;
  StrokePlacement placement = StrokePlacement::Centred;
  Rect requested_rect;  // RectStroke: the rectangle the caller gave, before placement
  Anchor anchor = Anchor::LeftCenter;
  std::string text;
  TextStyle style;
  Rect clip;
};

// Keeps every shape a painter drew; the tests assert what a widget painted.
class PaintRecorder {
 public:
  void record(const PaintOp& op) { ops_.push_back(op); }
  const std::vector<PaintOp>& ops() const { return ops_; }
  void clear() { ops_.clear(); }

  std::vector<const PaintOp*> of_kind(PaintOp::Kind kind) const;
  const PaintOp* find_text(std::string_view text) const;
  std::size_t count(PaintOp::Kind kind) const { return of_kind(kind).size(); }

 private:
  std::vector<PaintOp> ops_;
};

class Painter {
 public:
  // A painter that only records (tests of pure geometry).
  Painter(PaintRecorder* recorder, Rect clip) : recorder_(recorder), clip_(clip) {}
  // A painter on a Dear ImGui draw list, text in the registry's fonts (Dear ImGui's
  // current font when there is no registry), optionally also recording.
  Painter(ImDrawList* list, FontRegistry* fonts, PaintRecorder* recorder, Rect clip)
      : list_(list), fonts_(fonts), recorder_(recorder), clip_(clip) {}

  const Rect& clip_rect() const { return clip_; }
  // A copy whose colours' alpha is multiplied by `alpha` (0 to 1): the fading of a
  // disabled scope.
  Painter faded(float alpha) const {
    Painter copy = *this;
    copy.alpha_ = alpha_ * alpha;
    return copy;
  }
  float alpha() const { return alpha_; }
  // A copy that paints within the intersection of this clip rectangle and `rect`.
  Painter with_clip(const Rect& rect) const {
    Painter copy = *this;
    copy.clip_ = clip_.intersect(rect);
    return copy;
  }
  // The size of a text as it will be drawn (zero without a draw list).
  Vec2 text_size(std::string_view text, TextStyle style) const;
  // The box a text anchored at `pos` covers when drawn (what a node that reads it spans).
  Rect text_box(Vec2 pos, Anchor anchor, std::string_view text, TextStyle style) const;
  // The text broken at blanks into lines no wider than `width` (a word longer than the
  // width is broken inside); one line without a draw list.
  std::vector<std::string_view> wrap_lines(std::string_view text, TextStyle style,
                                           float width) const;

  void line(Vec2 a, Vec2 b, Stroke stroke) const;
  void polyline(std::vector<Vec2> points, Stroke stroke) const;
  void closed_path(std::vector<Vec2> points, Stroke stroke) const;
  void rect_filled(const Rect& rect, CornerRadii radii, Rgba fill) const;
  // The stroke is laid inside the rectangle's edge, centred on it, or outside it; the
  // corner radii are those of the rectangle's edge and follow the stroke's centre line.
  void rect_stroke(const Rect& rect, CornerRadii radii, Stroke stroke,
                   StrokePlacement placement) const;
  void circle_filled(Vec2 centre, float radius, Rgba fill) const;
  void circle_stroke(Vec2 centre, float radius, Stroke stroke) const;
  void text(Vec2 pos, Anchor anchor, std::string_view text, TextStyle style, Rgba color) const;

 private:
  void emit(PaintOp op) const;
  void draw(const PaintOp& op) const;

  ImDrawList* list_ = nullptr;
  FontRegistry* fonts_ = nullptr;
  PaintRecorder* recorder_ = nullptr;
  Rect clip_;
  float alpha_ = 1.0f;
};

}  // namespace corvane

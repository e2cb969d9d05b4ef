/*
 * Turns drawing calls into PaintOps for a Dear ImGui draw list, a PaintRecorder, or both. Each
 * drawing method fills one op and hands it to emit, which stamps the clip and fades the colours by
 * the painter's alpha first. draw lays each op out with exact geometry under its own clip
 * rectangle. Measuring and wrapping text use the style's registered font or Dear ImGui's current
 * one.
 */
#include "ui/paint/painter.h"

#include <algorithm>
#include <cmath>
#include <cfloat>
#include <utility>

namespace corvane {

std::vector<const PaintOp*> PaintRecorder::of_kind(PaintOp::Kind kind) const {
  std::vector<const PaintOp*> out;
  for (const PaintOp& op : ops_) {
    if (op.kind == kind) out.push_back(&op);
  }
  return out;
}

// The first Text op whose text matches exactly; null when none does.
const PaintOp* PaintRecorder::find_text(std::string_view text) const {
  for (const PaintOp& op : ops_) {
    if (op.kind == PaintOp::Kind::Text && op.text == text) return &op;
  }
  return nullptr;
}

namespace {

ImU32 to_imgui(Rgba c) { return IM_COL32(c.r, c.g, c.b, c.a); }
ImVec2 to_imgui(Vec2 v) { return {v.x, v.y}; }

// A rectangle's outline as a path with a radius per corner; radii are kept within half
// the shorter side.
void path_rounded_rect(ImDrawList* list, const Rect& r, CornerRadii radii) {
  // A 20 x 10 rectangle limits every radius to 5; a negative size limits them to 0.
  const float limit = std::max(0.0f, std::min(r.width(), r.height()) * 0.5f);
  auto fit = [limit](float v) { return std::clamp(v, 0.0f, limit); };
  const float nw = fit(radii.nw), ne = fit(radii.ne), se = fit(radii.se), sw = fit(radii.sw);
  // A zero radius gives a square corner: the path passes through the corner point itself.
  auto corner = [list](Vec2 corner_point, Vec2 centre, float radius, int a_min, int a_max) {
    if (radius > 0.0f) {
      list->PathArcToFast(to_imgui(centre), radius, a_min, a_max);
    } else {
      list->PathLineTo(to_imgui(corner_point));
    }
  };
  // Quarters are in twelfths of a turn with y down, so 6 to 9 is the top-left; the path runs
  // clockwise on screen from there.
  corner(r.min, {r.min.x + nw, r.min.y + nw}, nw, 6, 9);
  corner({r.max.x, r.min.y}, {r.max.x - ne, r.min.y + ne}, ne, 9, 12);
  corner(r.max, {r.max.x - se, r.max.y - se}, se, 0, 3);
  corner({r.min.x, r.max.y}, {r.min.x + sw, r.max.y - sw}, sw, 3, 6);
}

// Where a text of `size` anchored at `pos` starts: what it is drawn at and what its box is.
Vec2 anchored_top_left(Vec2 pos, Anchor anchor, Vec2 size) {
  // Example: with Center, a 40 x 10 text at (100, 50) starts at (80, 45).
  switch (anchor) {
    case Anchor::LeftCenter: pos.y -= size.y * 0.5f; break;
    case Anchor::Center: pos.x -= size.x * 0.5f, pos.y -= size.y * 0.5f; break;
    case Anchor::RightCenter: pos.x -= size.x, pos.y -= size.y * 0.5f; break;
    case Anchor::LeftTop: break;
  }
  return pos;
}

// Without a registry, or when it yields no font, Dear ImGui's current font stands in.
ImFont* font_for(FontRegistry* fonts, const TextStyle& style) {
  ImFont* font = fonts ? fonts->get(style.family, style.size) : nullptr;
  return font ? font : ImGui::GetFont();
}

}  // namespace

// Example: alpha 0.5 turns an alpha of 255 into 128 (127.5 rounded away from zero).
void Painter::emit(PaintOp op) const {
  op.clip = clip_;
  // At 1 the colours stay as given; an alpha below 0 counts as 0 and makes them transparent.
  if (alpha_ < 1.0f) {
    const auto fade = [&](Rgba& c) {
      c.a = static_cast<std::uint8_t>(
          std::lround(static_cast<float>(c.a) * std::clamp(alpha_, 0.0f, 1.0f)));
    };
    fade(op.fill);
    fade(op.stroke.color);
  }
  if (list_) draw(op);
  if (recorder_) recorder_->record(op);
}

Vec2 Painter::text_size(std::string_view text, TextStyle style) const {
  // Without a draw list or a context there is nothing to measure with: the size is zero.
  if (!list_ || !ImGui::GetCurrentContext()) return {};
  ImFont* font = font_for(fonts_, style);
  // No width limit and no wrapping: the size is the text's own, line feeds included.
  const ImVec2 size =
      font->CalcTextSizeA(style.size, FLT_MAX, 0.0f, text.data(), text.data() + text.size());
  return {size.x, size.y};
}

Rect Painter::text_box(Vec2 pos, Anchor anchor, std::string_view text, TextStyle style) const {
  const Vec2 size = text_size(text, style);
  return Rect::from_min_size(anchored_top_left(pos, anchor, size), size);
}

std::vector<std::string_view> Painter::wrap_lines(std::string_view text, TextStyle style,
                                                  float width) const {
  // Without a list or context, or for empty text, the whole text comes back as one line.
  if (!list_ || !ImGui::GetCurrentContext() || text.empty()) return {text};
  ImFont* font = font_for(fonts_, style);
  // The wrap search takes a scale against the baked size: a 14-point style on a 28-point font
  // gives 0.5.
  const float scale = style.size / font->FontSize;
  std::vector<std::string_view> lines;
  // Dear ImGui's wrap search does not stop at line feeds: each paragraph is wrapped alone.
  std::size_t start = 0;
  // Going up to size itself makes a trailing line feed end in an empty line: "a\n" gives "a" and
  // "".
  while (start <= text.size()) {
    const std::size_t feed = std::min(text.find('\n', start), text.size());
    const char* s = text.data() + start;
    const char* const end = text.data() + feed;
    // An empty paragraph, such as the one between two line feeds, still yields one empty line.
    if (s == end) lines.emplace_back();
    while (s < end) {
      const char* cut = font->CalcWordWrapPositionA(scale, s, end, std::max(width, 1.0f));
      // The forced cut steps over UTF-8 continuation bytes (10xxxxxx), so it falls after a whole
      // character.
      if (cut == s) {
        // Never stall on a glyph wider than the line: it goes on a line of its own.
        cut = s + 1;
        while (cut < end && (static_cast<unsigned char>(*cut) & 0xC0) == 0x80) ++cut;
      }
      // Blanks before the cut leave the line but not the text: the next line still starts from
      // cut.
      const char* line_end = cut;
      while (line_end > s && line_end[-1] == ' ') --line_end;
      lines.emplace_back(s, static_cast<std::size_t>(line_end - s));
      s = cut;
      while (s < end && *s == ' ') ++s;  // the blanks of a break start no line
    }
    // Skips the line feed; past the last paragraph this exceeds size and ends the loop.
    start = feed + 1;
  }
  return lines;
}

void Painter::draw(const PaintOp& op) const {
  // Strokes are laid exactly where the shape says: no half-pixel shift as in AddLine and
  // AddRect. The clip rectangle replaces the list's own (a panel's hatch reaches into
  // the padding that Dear ImGui would clip).
  list_->PushClipRect(to_imgui(op.clip.min), to_imgui(op.clip.max), false);
  switch (op.kind) {
    case PaintOp::Kind::Segment:
      list_->PathLineTo(to_imgui(op.points[0]));
      list_->PathLineTo(to_imgui(op.points[1]));
      list_->PathStroke(to_imgui(op.stroke.color), 0, op.stroke.width);
      break;
    case PaintOp::Kind::Polyline:
    case PaintOp::Kind::ClosedPath: {
      std::vector<ImVec2> points;
      points.reserve(op.points.size());
      for (Vec2 p : op.points) points.push_back(to_imgui(p));
      // ClosedPath joins the last point back to the first; Polyline stays open.
      list_->AddPolyline(points.data(), static_cast<int>(points.size()), to_imgui(op.stroke.color),
                         op.kind == PaintOp::Kind::ClosedPath ? ImDrawFlags_Closed : 0,
                         op.stroke.width);
      break;
    }
    case PaintOp::Kind::RectFilled:
      path_rounded_rect(list_, op.rect, op.radii);
      list_->PathFillConvex(to_imgui(op.fill));
      break;
    case PaintOp::Kind::RectStroke:
      path_rounded_rect(list_, op.rect, op.radii);
      list_->PathStroke(to_imgui(op.stroke.color), ImDrawFlags_Closed, op.stroke.width);
      break;
    case PaintOp::Kind::CircleFilled:
      list_->AddCircleFilled(to_imgui(op.points[0]), op.radius, to_imgui(op.fill));
      break;
    case PaintOp::Kind::CircleStroke: {
      // AddCircle draws at radius - 0.5; the path keeps the radius exact.
      const int segments = std::clamp(static_cast<int>(op.radius * 2.0f) + 8, 12, 64);
      const float step = 2.0f * 3.14159265f / static_cast<float>(segments);
      // The arc stops one step short of a full turn; the closing flag draws that last step, so no
      // point is laid twice.
      list_->PathArcTo(to_imgui(op.points[0]), op.radius, 0.0f,
                       step * static_cast<float>(segments - 1), segments - 1);
      list_->PathStroke(to_imgui(op.stroke.color), ImDrawFlags_Closed, op.stroke.width);
      break;
    }
    case PaintOp::Kind::Text: {
      ImFont* font = font_for(fonts_, op.style);
      const char* begin = op.text.data();
      const char* end = begin + op.text.size();
      // Measured at the style's size, as text_size measures, so the anchor agrees with text_box.
      const ImVec2 size = font->CalcTextSizeA(op.style.size, FLT_MAX, 0.0f, begin, end);
      const ImVec2 pos = to_imgui(anchored_top_left(op.points[0], op.anchor, {size.x, size.y}));
      list_->AddText(font, op.style.size, pos, to_imgui(op.fill), begin, end);
      // No bold face is baked: strong text is struck twice, half a point apart.
      if (op.style.strong) {
        list_->AddText(font, op.style.size, {pos.x + 0.5f, pos.y}, to_imgui(op.fill), begin, end);
      }
      break;
    }
  }
  list_->PopClipRect();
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
  // Example: a 2-wide Inside stroke moves the path 1 inward, so its outer edge lies on the
  // rectangle.
  if (placement == StrokePlacement::Inside) shift = -stroke.width * 0.5f;
  if (placement == StrokePlacement::Outside) shift = stroke.width * 0.5f;
  // Square corners stay square; others follow the path: radius 6 with an Inside 2-wide stroke
  // becomes 5.
  auto grow = [shift](float r) { return r > 0.0f ? std::max(r + shift, 0.0f) : 0.0f; };
  PaintOp op;
  op.kind = PaintOp::Kind::RectStroke;
  op.requested_rect = rect;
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
  // The op owns a copy, so a recorded op outlives the caller's text.
  op.text = std::string(text);
  op.style = style;
  op.fill = color;
  emit(std::move(op));
}

}  // namespace corvane

#pragma once
// Points and rectangles of the window, in points (the window's zoom turns them into
// device pixels when rendering). Plain values with the few operations the painters need.

#include <algorithm>

namespace corvane {

struct Vec2 {
  float x = 0.0f;
  float y = 0.0f;
  friend bool operator==(const Vec2&, const Vec2&) = default;
  friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
  friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
  friend Vec2 operator*(Vec2 a, float k) { return {a.x * k, a.y * k}; }
};

struct Rect {
  Vec2 min;
  Vec2 max;

  static Rect from_min_size(Vec2 min, Vec2 size) { return {min, {min.x + size.x, min.y + size.y}}; }
  float width() const { return max.x - min.x; }
  float height() const { return max.y - min.y; }
  Vec2 center() const { return {(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f}; }
  float center_y() const { return (min.y + max.y) * 0.5f; }
  bool contains(Vec2 p) const {
    return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
  }
  // Grown by dx left and right and dy above and below (negative shrinks).
  Rect expand(float dx, float dy) const {
    return {{min.x - dx, min.y - dy}, {max.x + dx, max.y + dy}};
  }
  Rect expand(float d) const { return expand(d, d); }
  bool has_area() const { return max.x > min.x && max.y > min.y; }
  // Some area in common (edges that only touch do not overlap).
  bool overlaps(const Rect& o) const {
    return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y;
  }
  Rect intersect(const Rect& o) const {
    return {{std::max(min.x, o.min.x), std::max(min.y, o.min.y)},
            {std::min(max.x, o.max.x), std::min(max.y, o.max.y)}};
  }
  friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace corvane

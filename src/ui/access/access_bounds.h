#pragma once
// Where a node lies on the screen, in device pixels: the frame lays out in points, the
// window draws each point as `pixels_per_point` device pixels (the display's scale times
// the zoom), and the client area starts at `client_origin` on the screen.

#include "ui/geometry.h"

namespace corvane {

struct ScreenRect {
  double left = 0.0;
  double top = 0.0;
  double width = 0.0;
  double height = 0.0;
  friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

// Empty and inverted rectangles give a zero size at their corner; a scale that is not
// positive and finite counts as 1.
ScreenRect to_screen(const Rect& points, float pixels_per_point, Vec2 client_origin);

// The point in device pixels (screen) as a point of the frame's layout.
Vec2 screen_to_points(double x, double y, float pixels_per_point, Vec2 client_origin);

}  // namespace corvane

/*
 * Converts a layout rectangle to device pixels on the screen and a screen point back to points,
 * with one shared scale, so a point converted out and back returns to itself up to float rounding.
 */
#include "ui/access/access_bounds.h"

#include <algorithm>
#include <cmath>

namespace corvane {
namespace {

// NaN, infinities, zero and negatives all become 1; for example 0 maps to 1, and 1.5 stays 1.5.
double scale_of(float pixels_per_point) {
  return std::isfinite(pixels_per_point) && pixels_per_point > 0.0f
             ? static_cast<double>(pixels_per_point)
             : 1.0;
}

}  // namespace

ScreenRect to_screen(const Rect& points, float pixels_per_point, Vec2 client_origin) {
  const double k = scale_of(pixels_per_point);
  ScreenRect out;
  out.left = client_origin.x + static_cast<double>(points.min.x) * k;
  out.top = client_origin.y + static_cast<double>(points.min.y) * k;
  // The difference is taken in float, then clamped: min.x 10 and max.x 4 at scale 2 gives −12,
  // stored as 0.
  out.width = std::max(0.0, static_cast<double>(points.max.x - points.min.x) * k);
  out.height = std::max(0.0, static_cast<double>(points.max.y - points.min.y) * k);
  return out;
}

Vec2 screen_to_points(double x, double y, float pixels_per_point, Vec2 client_origin) {
  const double k = scale_of(pixels_per_point);
  return {static_cast<float>((x - client_origin.x) / k),
          static_cast<float>((y - client_origin.y) / k)};
}

}  // namespace corvane

#include "ui/host/first_window_rect.h"

#include <algorithm>
#include <cmath>

namespace corvane {
namespace {

// One side: the wish, shrunk to the area, grown back to the minimum; then centred, or
// at the area's start when the minimum is larger than the area.
void place(int wish, int minimum, int area_start, int area_end, int& start, int& end) {
  const int area = std::max(area_end - area_start, 0);
  const int size = std::max(std::min(wish, area), minimum);
  start = area_start + std::max((area - size) / 2, 0);
  end = start + size;
}

}  // namespace

int points_to_pixels(float points, float scale) {
  return std::max(1, static_cast<int>(std::lround(points * scale)));
}

PixelRect first_window_rect(WindowSize inner, std::optional<WindowSize> min_inner, float scale,
                            PixelSize frame, PixelRect work_area) {
  const int min_width = min_inner ? points_to_pixels(min_inner->width, scale) + frame.width : 1;
  const int min_height = min_inner ? points_to_pixels(min_inner->height, scale) + frame.height : 1;
  PixelRect r;
  place(points_to_pixels(inner.width, scale) + frame.width, min_width, work_area.left,
        work_area.right, r.left, r.right);
  place(points_to_pixels(inner.height, scale) + frame.height, min_height, work_area.top,
        work_area.bottom, r.top, r.bottom);
  return r;
}

}  // namespace corvane

/*
 * Checks that to_screen scales a point rectangle by the product of DPI scale and zoom and then
 * adds the screen origin, that screen_to_points maps the result back, and how bad scales and
 * inverted rectangles come out.
 */
#include "ui/access/access_bounds.h"

#include <gtest/gtest.h>

#include <limits>

namespace corvane {
namespace {

TEST(AccessBounds, ZoomDpiAndOriginApplied) {
  const Rect r{{10.0f, 20.0f}, {110.0f, 58.0f}};  // 100 x 38 points
  const struct {
    float dpi_scale;
    float zoom;
    Vec2 origin;
    ScreenRect expected;
  } cases[] = {
      {1.0f, 1.0f, {0, 0}, {10, 20, 100, 38}},
      {1.0f, 0.85f, {0, 0}, {8.5, 17, 85, 32.3}},
      {1.0f, 1.5f, {300, 200}, {315, 230, 150, 57}},
      {1.25f, 1.0f, {0, 0}, {12.5, 25, 125, 47.5}},
      {2.0f, 1.5f, {-1920, 40}, {-1890, 100, 300, 114}},
      {1.5f, 0.85f, {8, 31}, {20.75, 56.5, 127.5, 48.45}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "dpi " << c.dpi_scale << " zoom " << c.zoom);
    // In the third case the scale is 1.5, so left = 10 * 1.5 + 300 = 315, top = 20 * 1.5 + 200 =
    // 230 and width = 100 * 1.5 = 150.
    const ScreenRect got = to_screen(r, c.dpi_scale * c.zoom, c.origin);
    EXPECT_NEAR(got.left, c.expected.left, 1e-3);
    EXPECT_NEAR(got.top, c.expected.top, 1e-3);
    EXPECT_NEAR(got.width, c.expected.width, 1e-3);
    EXPECT_NEAR(got.height, c.expected.height, 1e-3);
    // Back from the screen to the layout: the hit test of a client's point.
    const Vec2 p = screen_to_points(got.left, got.top, c.dpi_scale * c.zoom, c.origin);
    EXPECT_NEAR(p.x, 10.0f, 1e-3);
    EXPECT_NEAR(p.y, 20.0f, 1e-3);
  }
}

TEST(AccessBounds, BadScaleAndInvertedRectangles) {
  // max lies left of min, so the width and height are expected to clamp to zero.
  const Rect r{{10.0f, 20.0f}, {5.0f, 20.0f}};
  // A zero or NaN scale behaves like a scale of one: with origin (1, 2) the corner becomes 10 + 1
  // and 20 + 2.
  EXPECT_EQ(to_screen(r, 0.0f, {1, 2}), (ScreenRect{11, 22, 0, 0}));
  EXPECT_EQ(to_screen(r, std::numeric_limits<float>::quiet_NaN(), {0, 0}),
            (ScreenRect{10, 20, 0, 0}));
}

}  // namespace
}  // namespace corvane

/*
 * Tests edge_resize_hit, which gives the resize direction and cursor for a point in a band just
 * inside a window's edges, or nullopt elsewhere. The cases pin the band at 5 px inclusive: a point
 * 5 px in hits, 5.5 px in misses, and points outside the window miss. Where two bands meet, the
 * hit is the diagonal corner.
 */
#include <gtest/gtest.h>

#include "app/edge_resize.h"

namespace corvane {
namespace {

TEST(EdgeResize, BandsInsideEachEdge) {
  const Rect window{{0, 0}, {1180, 740}};
  using D = ResizeDirection;
  using C = ResizeCursor;
  struct Case {
    Vec2 p;
    std::optional<EdgeHit> hit;
  } cases[] = {
      {{0, 0}, EdgeHit{D::NorthWest, C::NorthWestSouthEast}},
      {{5, 5}, EdgeHit{D::NorthWest, C::NorthWestSouthEast}},
      {{3, 738}, EdgeHit{D::SouthWest, C::NorthEastSouthWest}},
      {{5, 400}, EdgeHit{D::West, C::Horizontal}},
      {{1176, 2}, EdgeHit{D::NorthEast, C::NorthEastSouthWest}},
      {{1180, 740}, EdgeHit{D::SouthEast, C::NorthWestSouthEast}},
      {{1175, 400}, EdgeHit{D::East, C::Horizontal}},
      {{600, 5}, EdgeHit{D::North, C::Vertical}},
      {{600, 735}, EdgeHit{D::South, C::Vertical}},
      // Just inside the bands' inner edges, and outside the window.
      {{5.5f, 400}, std::nullopt},
      {{1174.5f, 400}, std::nullopt},
      {{600, 5.5f}, std::nullopt},
      {{600, 734.5f}, std::nullopt},
      {{600, 400}, std::nullopt},
      {{-1, 400}, std::nullopt},
      {{600, 741}, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(edge_resize_hit(window, c.p), c.hit) << c.p.x << "," << c.p.y;
  }
}

TEST(EdgeResize, OffsetWindow) {
  const Rect window{{100, 50}, {300, 250}};
  EXPECT_EQ(edge_resize_hit(window, {104, 51}),
            (EdgeHit{ResizeDirection::NorthWest, ResizeCursor::NorthWestSouthEast}));
  // x 4 lies left of the window's left edge at 100, so the bands follow the window's position
  // rather than the origin.
  EXPECT_EQ(edge_resize_hit(window, {4, 51}), std::nullopt);
}

}  // namespace
}  // namespace corvane

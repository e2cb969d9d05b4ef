/*
 * Defines the icon as a function of 32 x 32 cell coordinates, cell(). make_app_icon samples it
 * once per cell. render_app_icon area-averages it to any size using exact integer overlaps.
 * to_rgba_image copies the bytes into an image.
 */
#include "tray/app_icon.h"

#include <algorithm>
#include <cstdlib>

namespace corvane {
namespace {

struct Colour {
  std::uint8_t r, g, b;
};

// The colour of one cell of the 32 x 32 drawing.
Colour cell(int x, int y) {
  constexpr Colour kAmber{224, 159, 62};
  constexpr Colour kLight{236, 239, 244};
  constexpr Colour kStripeLight{40, 45, 54};
  constexpr Colour kStripeDark{22, 24, 29};
  // The border is two cells wide: columns and rows 0–1 and 30–31.
  if (x < 2 || x >= 30 || y < 2 || y >= 30) return kAmber;
  if (y >= 7 && y <= 9 && x >= 9 && x <= 22) return kLight;
  // A V opening upwards. At x = 16, |y − 20| < 3 gives rows 18–22. At x = 10, |y − 14| < 3 gives
  // rows 14–16.
  if (y >= 14 && y <= 22 && std::abs(y + std::abs(x - 16) - 20) < 3) return kLight;
  // Two of every six anti-diagonals are light; x and y are never negative here, so % stays in
  // 0..5.
  if ((x + y) % 6 < 2) return kStripeLight;
  return kStripeDark;
}

}  // namespace

AppIcon make_app_icon() {
  AppIcon icon;
  for (int y = 0; y < kAppIconSize; ++y) {
    for (int x = 0; x < kAppIconSize; ++x) {
      const Colour c = cell(x, y);
      // Four bytes per cell, in row order: cell (1, 2) starts at (2·32 + 1)·4 = 260.
      const std::size_t at = static_cast<std::size_t>((y * kAppIconSize + x) * 4);
      icon.rgba[at] = c.r;
      icon.rgba[at + 1] = c.g;
      icon.rgba[at + 2] = c.b;
      icon.rgba[at + 3] = 255;
    }
  }
  return icon;
}

RgbaImage render_app_icon(int size) {
  RgbaImage image;
  // A size of zero or below returns an empty 0 x 0 image.
  if (size <= 0) return image;
  image.width = image.height = static_cast<std::uint32_t>(size);
  image.pixels.resize(static_cast<std::size_t>(size) * size * 4);
  // The pixel [p, p + 1) covers the drawing's span [p, p + 1) * 32 / size; each cell's
  // share is its overlap with that span, computed exactly in units of 1 / size.
  auto overlap = [size](int pixel, int c) {
    const int lo = std::max(pixel * kAppIconSize, c * size);
    const int hi = std::min((pixel + 1) * kAppIconSize, (c + 1) * size);
    return std::max(0, hi - lo);
  };
  for (int py = 0; py < size; ++py) {
    for (int px = 0; px < size; ++px) {
      long long sum[3] = {0, 0, 0};
      long long weight = 0;
      // Starts at the cell holding the pixel's start and stops once a cell begins at or past its
      // end.
      for (int cy = py * kAppIconSize / size;
           cy < kAppIconSize && cy * size < (py + 1) * kAppIconSize; ++cy) {
        for (int cx = px * kAppIconSize / size;
             cx < kAppIconSize && cx * size < (px + 1) * kAppIconSize; ++cx) {
          const long long w = static_cast<long long>(overlap(py, cy)) * overlap(px, cx);
          const Colour c = cell(cx, cy);
          sum[0] += c.r * w;
          sum[1] += c.g * w;
          sum[2] += c.b * w;
          weight += w;
        }
      }
      std::uint8_t* out = image.pixels.data() + (static_cast<std::size_t>(py) * size + px) * 4;
      for (int i = 0; i < 3; ++i)
        out[i] = static_cast<std::uint8_t>((sum[i] + weight / 2) / weight);
      out[3] = 255;
    }
  }
  return image;
}

RgbaImage to_rgba_image(const AppIcon& icon) {
  RgbaImage image;
  image.width = AppIcon::width;
  image.height = AppIcon::height;
  image.pixels.assign(icon.rgba.begin(), icon.rgba.end());
  return image;
}

}  // namespace corvane

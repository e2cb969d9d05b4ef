#pragma once
// The procedural 32 x 32 icon of the window and the tray: an amber border, a light bar
// and chevron on a diagonal stripe pattern.

#include <array>
#include <cstdint>

#include "core/rgba_image.h"

namespace corvane {

inline constexpr int kAppIconSize = 32;

struct AppIcon {
  static constexpr int width = kAppIconSize;
  static constexpr int height = kAppIconSize;
  std::array<std::uint8_t, kAppIconSize * kAppIconSize * 4> rgba{};  // rows from the top
};

AppIcon make_app_icon();

// The same drawing at `size` x `size` pixels (size > 0), for the executables' icon file:
// each pixel is the average of the 32 x 32 drawing's cells it covers, so 32 gives exactly
// make_app_icon() and every multiple of 32 gives its cells as sharp squares.
RgbaImage render_app_icon(int size);

// The icon's pixels as an image, for the window and the tray icon builders.
RgbaImage to_rgba_image(const AppIcon& icon);

}  // namespace corvane

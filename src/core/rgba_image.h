#pragma once
// An image as 8-bit RGBA pixels, rows from the top, no padding between rows: the window
// icon given to the window and the screenshots the window hands back.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace corvane {

struct RgbaImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> pixels;  // width * height * 4 bytes

  bool well_formed() const {
    return width > 0 && height > 0 && pixels.size() == static_cast<std::size_t>(width) * height * 4;
  }
  // The four bytes of pixel (x, y); the caller keeps x < width and y < height.
  const std::uint8_t* at(std::uint32_t x, std::uint32_t y) const {
    return pixels.data() + (static_cast<std::size_t>(y) * width + x) * 4;
  }
};

}  // namespace corvane

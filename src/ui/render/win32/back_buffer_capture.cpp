/*
 * Reads the whole back buffer with glReadPixels into a bottom-up buffer, flips its rows into a
 * top-down RgbaImage and sets every alpha byte to 255.
 */
#include "ui/render/win32/back_buffer_capture.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

#include "ui/render/win32/opengl_library.h"

namespace corvane::win32 {

RgbaImage capture_back_buffer(int width, int height) {
  RgbaImage image;
  // A zero or negative size gives an empty image of size 0 x 0.
  if (width <= 0 || height <= 0) return image;
  image.width = static_cast<std::uint32_t>(width);
  image.height = static_cast<std::uint32_t>(height);
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  std::vector<std::uint8_t> bottom_up(row * height);
  const OpenGlLibrary& gl = opengl_library();
  gl.read_buffer(GL_BACK);
  gl.pixel_storei(GL_PACK_ALIGNMENT, 1);
  gl.read_pixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottom_up.data());
  // OpenGL counts rows from the bottom.
  image.pixels.resize(bottom_up.size());
  for (int y = 0; y < height; ++y) {
    std::memcpy(image.pixels.data() + static_cast<std::size_t>(y) * row,
                bottom_up.data() + static_cast<std::size_t>(height - 1 - y) * row, row);
  }
  // Byte 3 of each 4-byte pixel is its alpha; for a 2 x 1 image, bytes 3 and 7.
  for (std::size_t i = 3; i < image.pixels.size(); i += 4) image.pixels[i] = 255;
  return image;
}

}  // namespace corvane::win32

#pragma once
// Reads the frame just rendered (the back buffer, before it is shown) as an image.

#include "core/rgba_image.h"

namespace corvane::win32 {

// The current OpenGL context's back buffer of `width` x `height` device pixels as RGBA
// rows from the top, every pixel opaque (the window has no transparency).
RgbaImage capture_back_buffer(int width, int height);

}  // namespace corvane::win32

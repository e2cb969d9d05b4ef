#pragma once
// PNG images of the window (8 bits per channel, RGBA, rows from the top).

#include <string>

#include "core/result.h"
#include "core/rgba_image.h"
#include "platform/file_system.h"

namespace corvane {

// The PNG file's bytes. Errors: "png header: {}" for an image that is empty, too large
// or whose pixel buffer does not match its size; "png data: {}" when encoding fails.
Result<std::string> encode_png(const RgbaImage& image);

// Writes the image to `path` as a PNG file, atomically: "<path>.tmp" beside it is written
// and flushed, then renamed over `path` (the temporary file is removed when that fails),
// so `path` is either the old file or the whole new image. Errors: those of encode_png,
// and "create png: {}" with the system's text when the file cannot be written.
Status save_window_image(FileSystem& fs, const std::string& path, const RgbaImage& image);

}  // namespace corvane

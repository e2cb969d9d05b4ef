/*
 * Encodes an RGBA image as PNG bytes in memory through stb_image_write's callback writer, then
 * stores them with write_atomically through a ".tmp" file beside the target. encode_png checks the
 * size and the pixel buffer before it calls the encoder, and save_window_image writes only once
 * encoding has succeeded.
 */
#include "ui/png_writer.h"

#include <climits>
#include <cstdint>

#include "core/text_format.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

namespace corvane {
namespace {

// The encoder hands its output over in chunks; context is the std::string given to
// stbi_write_png_to_func, and the chunks are appended in call order.
void append_bytes(void* context, void* data, int size) {
  if (size > 0) static_cast<std::string*>(context)->append(static_cast<const char*>(data), size);
}

}  // namespace

Result<std::string> encode_png(const RgbaImage& image) {
  if (image.width == 0 || image.height == 0) {
    return make_error(format("png header: empty image ({}x{})", image.width, image.height));
  }
  // The encoder counts in int: a row and the whole image must fit.
  const std::uint64_t row = static_cast<std::uint64_t>(image.width) * 4;
  // Both limits are half of INT_MAX (1073741823): with a width of 10000 the row is 40000 bytes, so
  // the image passes only while the height is at most 26843.
  if (row > INT_MAX / 2 || row * image.height > INT_MAX / 2) {
    return make_error(format("png header: image too large ({}x{})", image.width, image.height));
  }
  if (!image.well_formed()) {
    return make_error(format("png header: {} pixel bytes for a {}x{} image", image.pixels.size(),
                             image.width, image.height));
  }
  std::string bytes;
  const int ok = stbi_write_png_to_func(append_bytes, &bytes, static_cast<int>(image.width),
                                        static_cast<int>(image.height), 4, image.pixels.data(),
                                        static_cast<int>(row));
  // An empty output also counts as a failure, so a returned string always holds bytes.
  if (!ok || bytes.empty()) return make_error("png data: the encoder failed");
  return bytes;
}

Status save_window_image(FileSystem& fs, const std::string& path, const RgbaImage& image) {
  Result<std::string> png = encode_png(image);
  if (!png) return make_error(png.error());
  const std::string temp = path + ".tmp";
  // On failure the temporary file is removed, whatever that removal returns.
  if (auto failure = write_atomically(fs, path, temp, *png)) {
    (void)fs.remove_file(temp);
    return make_error(format("create png: {}", failure->text));
  }
  return ok_status();
}

}  // namespace corvane

/*
 * Builds a Windows icon from an RGBA image of at most 256 by 256 pixels. The pixels are copied
 * into a top-down 32-bit DIB section with the red and blue bytes swapped, a 1-bit mask bitmap of
 * the same size is added, and CreateIconIndirect joins the two. Every failure becomes an error
 * result carrying the system's message.
 */
#include "platform/win32/rgba_icon.h"

#include <cstring>

#include "core/text_format.h"
#include "platform/win32/win32_error.h"

namespace corvane::win32 {

Result<UniqueIcon> make_icon(const RgbaImage& image) {
  if (!image.well_formed() || image.width > 256 || image.height > 256) {
    return make_error(format("icon: unusable {}x{} image", image.width, image.height));
  }
  BITMAPV5HEADER header{};
  header.bV5Size = sizeof header;
  header.bV5Width = static_cast<LONG>(image.width);
  // A negative height makes the DIB top-down, matching the image's row order, so pixel i of the
  // image is pixel i of the bitmap with no rows flipped.
  header.bV5Height = -static_cast<LONG>(image.height);  // rows from the top
  header.bV5Planes = 1;
  header.bV5BitCount = 32;
  header.bV5Compression = BI_BITFIELDS;
  // These masks read each little-endian 32-bit pixel as the bytes B, G, R, A in memory.
  header.bV5RedMask = 0x00FF0000;
  header.bV5GreenMask = 0x0000FF00;
  header.bV5BlueMask = 0x000000FF;
  header.bV5AlphaMask = 0xFF000000;

  void* bits = nullptr;
  HDC screen = GetDC(nullptr);
  UniqueGdiObject colour(CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&header),
                                          DIB_RGB_COLORS, &bits, nullptr, 0));
  ReleaseDC(nullptr, screen);
  if (!colour || bits == nullptr) {
    return make_error(format("icon: CreateDIBSection failed: {}", last_error_text()));
  }
  auto* out = static_cast<std::uint8_t*>(bits);
  // The product is taken in size_t: 256x256 gives 65536 pixels, or 262144 bytes read from
  // image.pixels.
  const std::size_t count = static_cast<std::size_t>(image.width) * image.height;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* p = image.pixels.data() + i * 4;
    // The source bytes are in R, G, B, A order, so R and B trade places.
    out[i * 4 + 0] = p[2];  // BGRA
    out[i * 4 + 1] = p[1];
    out[i * 4 + 2] = p[0];
    out[i * 4 + 3] = p[3];
  }
  // The alpha channel decides; the mask only has to exist.
  UniqueGdiObject mask(
      CreateBitmap(static_cast<int>(image.width), static_cast<int>(image.height), 1, 1, nullptr));
  if (!mask) return make_error(format("icon: CreateBitmap failed: {}", last_error_text()));

  ICONINFO info{};
  info.fIcon = TRUE;
  info.hbmMask = static_cast<HBITMAP>(mask.get());
  info.hbmColor = static_cast<HBITMAP>(colour.get());
  UniqueIcon icon(CreateIconIndirect(&info));
  if (!icon) return make_error(format("icon: CreateIconIndirect failed: {}", last_error_text()));
  return icon;
}

}  // namespace corvane::win32

#include "tray/icon_file.h"

#include <cstdint>

namespace corvane {
namespace {

void put16(std::string& out, std::uint32_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void put32(std::string& out, std::uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

// BITMAPINFOHEADER, then the pixels as BGRA rows from the bottom, then the AND mask (one
// bit per pixel, rows padded to four bytes; a set bit is transparent where the alpha
// channel is not read).
std::string bitmap(const RgbaImage& image) {
  const std::uint32_t w = image.width;
  const std::uint32_t h = image.height;
  const std::uint32_t mask_row = ((w + 31) / 32) * 4;
  std::string out;
  put32(out, 40);
  put32(out, w);
  put32(out, h * 2);  // the colour rows and the mask rows
  put16(out, 1);      // planes
  put16(out, 32);     // bits per pixel
  put32(out, 0);      // BI_RGB
  put32(out, w * h * 4 + mask_row * h);
  put32(out, 0);
  put32(out, 0);
  put32(out, 0);
  put32(out, 0);
  for (std::uint32_t row = h; row-- > 0;) {
    for (std::uint32_t x = 0; x < w; ++x) {
      const std::uint8_t* p = image.at(x, row);
      out.push_back(static_cast<char>(p[2]));
      out.push_back(static_cast<char>(p[1]));
      out.push_back(static_cast<char>(p[0]));
      out.push_back(static_cast<char>(p[3]));
    }
  }
  for (std::uint32_t row = h; row-- > 0;) {
    std::string bits(mask_row, '\0');
    for (std::uint32_t x = 0; x < w; ++x) {
      if (image.at(x, row)[3] == 0)
        bits[x / 8] = static_cast<char>(bits[x / 8] | (0x80 >> (x % 8)));
    }
    out += bits;
  }
  return out;
}

}  // namespace

std::string encode_icon_file(const std::vector<IconEntry>& entries) {
  std::vector<const IconEntry*> kept;
  std::vector<std::string> data;
  for (const IconEntry& e : entries) {
    if (!e.image.well_formed() || e.image.width > 256 || e.image.height > 256) continue;
    kept.push_back(&e);
    data.push_back(e.png.empty() ? bitmap(e.image) : e.png);
  }
  std::string out;
  put16(out, 0);  // reserved
  put16(out, 1);  // an icon, not a cursor
  put16(out, static_cast<std::uint32_t>(kept.size()));
  std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(kept.size());
  for (std::size_t i = 0; i < kept.size(); ++i) {
    const RgbaImage& image = kept[i]->image;
    out.push_back(static_cast<char>(image.width & 0xFF));  // 256 is written as 0
    out.push_back(static_cast<char>(image.height & 0xFF));
    out.push_back(0);  // no palette
    out.push_back(0);  // reserved
    put16(out, 1);     // planes
    put16(out, 32);    // bits per pixel
    put32(out, static_cast<std::uint32_t>(data[i].size()));
    put32(out, offset);
    offset += static_cast<std::uint32_t>(data[i].size());
  }
  for (const std::string& d : data) out += d;
  return out;
}

}  // namespace corvane

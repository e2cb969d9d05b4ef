// The executables' icon file: the window and tray drawing at every size the shell asks
// for, in the .ico layout the resource compiler reads.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "tray/app_icon.h"
#include "tray/icon_file.h"

namespace corvane {
namespace {

// Reads a little-endian 16-bit value at byte offset at; each byte goes through uint8_t so a char
// above 127 does not sign-extend.
std::uint32_t u16(const std::string& b, std::size_t at) {
  return static_cast<std::uint8_t>(b[at]) | (static_cast<std::uint8_t>(b[at + 1]) << 8);
}
// Reads a 32-bit value as two 16-bit halves, the low half first.
std::uint32_t u32(const std::string& b, std::size_t at) {
  return u16(b, at) | (u16(b, at + 2) << 16);
}

// The 32 px rendering must equal the tray icon byte for byte. Since 256 is eight times 32, each
// large pixel must equal the tray pixel of its 8 by 8 cell.
TEST(AppIconRendering, ThirtyTwoIsTheTrayIconAndMultiplesAreSharp) {
  const AppIcon tray = make_app_icon();
  const RgbaImage same = render_app_icon(32);
  ASSERT_TRUE(same.well_formed());
  EXPECT_TRUE(std::equal(same.pixels.begin(), same.pixels.end(), tray.rgba.begin()));

  const RgbaImage big = render_app_icon(256);
  ASSERT_EQ(big.width, 256u);
  // Strides of 7 and 5 sample pixels on both sides of cell edges without checking all 65536.
  for (std::uint32_t y = 0; y < 256; y += 7) {
    for (std::uint32_t x = 0; x < 256; x += 5) {
      const std::uint8_t* p = big.at(x, y);
      // For example, x 13 and y 21 fall in cell column 1, row 2, so cell = (2 * 32 + 1) * 4 = 260.
      const std::size_t cell = ((y / 8) * 32 + x / 8) * 4;
      for (int c = 0; c < 4; ++c) ASSERT_EQ(p[c], tray.rgba[cell + c]) << x << "," << y;
    }
  }
}

// Smaller sizes average the cells they cover: the amber border (two cells of 32) is one
// amber pixel of 16, and every size is opaque.
TEST(AppIconRendering, SmallerSizesAverageTheirCells) {
  for (int size : {16, 24, 48}) {
    const RgbaImage image = render_app_icon(size);
    ASSERT_TRUE(image.well_formed()) << size;
    // Starting at index 3 with a stride of 4 visits only the alpha bytes.
    for (std::size_t i = 3; i < image.pixels.size(); i += 4) ASSERT_EQ(image.pixels[i], 255);
  }
  const RgbaImage small = render_app_icon(16);
  const std::uint8_t* corner = small.at(0, 0);
  EXPECT_EQ(corner[0], 224);
  EXPECT_EQ(corner[1], 159);
  EXPECT_EQ(corner[2], 62);
  EXPECT_FALSE(render_app_icon(0).well_formed());
}

TEST(IconFile, DirectoryAndEntries) {
  std::vector<IconEntry> entries;
  for (int size : {16, 24, 32, 48, 256}) entries.push_back({render_app_icon(size), {}});
  // Only the 256 entry carries PNG bytes, which the loop expects to be stored unchanged rather
  // than as a bitmap.
  entries.back().png = "\x89PNG fake";
  const std::string file = encode_icon_file(entries);
  // At least a 6 byte header plus five 16 byte directory entries.
  ASSERT_GE(file.size(), 6u + 5 * 16);
  // The header holds reserved zero, type 1 and then the entry count.
  EXPECT_EQ(u16(file, 0), 0u);
  EXPECT_EQ(u16(file, 2), 1u);
  EXPECT_EQ(u16(file, 4), 5u);
  const int sizes[] = {16, 24, 32, 48, 256};
  // Image data starts right after the directory, and each entry's data must follow the previous
  // one with no gap.
  std::uint32_t expected_offset = 6 + 5 * 16;
  for (int i = 0; i < 5; ++i) {
    const std::size_t e = 6 + 16 * static_cast<std::size_t>(i);
    // Width and height are stored as size & 0xFF, so 256 is written as 0.
    EXPECT_EQ(static_cast<std::uint8_t>(file[e]), sizes[i] & 0xFF);
    EXPECT_EQ(static_cast<std::uint8_t>(file[e + 1]), sizes[i] & 0xFF);
    EXPECT_EQ(u16(file, e + 6), 32u);
    const std::uint32_t bytes = u32(file, e + 8);
    const std::uint32_t offset = u32(file, e + 12);
    EXPECT_EQ(offset, expected_offset);
    expected_offset += bytes;
    if (sizes[i] == 256) {
      EXPECT_EQ(file.substr(offset, bytes), "\x89PNG fake");
      continue;
    }
    // A bitmap: header, BGRA rows from the bottom, then the AND mask.
    const std::uint32_t s = static_cast<std::uint32_t>(sizes[i]);
    // The mask uses one bit per pixel, with rows padded to 4 bytes: 4 bytes for sizes 16 and 24,
    // and (48 + 31) / 32 * 4 = 8 for 48.
    const std::uint32_t mask_row = ((s + 31) / 32) * 4;
    // For 16 this gives 40 + 16 * 16 * 4 + 4 * 16 = 1128 bytes.
    EXPECT_EQ(bytes, 40 + s * s * 4 + mask_row * s);
    EXPECT_EQ(u32(file, offset), 40u);
    EXPECT_EQ(u32(file, offset + 4), s);
    // The header height is twice the size because it counts the colour rows and the mask rows
    // together.
    EXPECT_EQ(u32(file, offset + 8), 2 * s);
    EXPECT_EQ(u16(file, offset + 14), 32u);
    const RgbaImage& image = entries[static_cast<std::size_t>(i)].image;
    const std::size_t last_row_first_pixel = offset + 40;  // the bottom row comes first
    const std::uint8_t* p = image.at(0, s - 1);
    // Pixels are stored as BGRA, so the first byte is the image's blue, p[2].
    EXPECT_EQ(static_cast<std::uint8_t>(file[last_row_first_pixel]), p[2]);
    EXPECT_EQ(static_cast<std::uint8_t>(file[last_row_first_pixel + 1]), p[1]);
    EXPECT_EQ(static_cast<std::uint8_t>(file[last_row_first_pixel + 2]), p[0]);
    EXPECT_EQ(static_cast<std::uint8_t>(file[last_row_first_pixel + 3]), p[3]);
  }
  // The file ends exactly where the last entry's data ends.
  EXPECT_EQ(file.size(), expected_offset);
}

TEST(IconFile, BadImagesAreLeftOut) {
  RgbaImage broken;
  // One image has a size but no pixels and the default image has neither, so only the 16 px entry
  // should be written.
  broken.width = broken.height = 4;  // no pixels
  const std::string file =
      encode_icon_file({{broken, {}}, {render_app_icon(16), {}}, {RgbaImage{}, {}}});
  EXPECT_EQ(u16(file, 4), 1u);
  EXPECT_EQ(static_cast<std::uint8_t>(file[6]), 16);
}

}  // namespace
}  // namespace corvane

/*
 * Tests the PNG writer: encode_png builds an 8 bit RGBA PNG from an RgbaImage, and
 * save_window_image writes it through a FileSystem, leaving no ".tmp" file behind, replacing an
 * older file, and failing with a prefixed error and no file when the folder is missing. Output is
 * checked both by reading the IHDR fields directly and by decoding with stb_image from memory,
 * built for PNG only and without stdio.
 */
#include "ui/png_writer.h"

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb/stb_image.h>

#include "platform/file_system.h"
#include "platform/paths.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

// Row-major RGBA, four bytes per pixel, each channel from a different expression of x and y, so
// swapped channels, rows or columns change the decoded bytes.
RgbaImage gradient(std::uint32_t width, std::uint32_t height) {
  RgbaImage image{width, height, {}};
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      image.pixels.push_back(static_cast<std::uint8_t>(x * 7));
      image.pixels.push_back(static_cast<std::uint8_t>(y * 11));
      image.pixels.push_back(static_cast<std::uint8_t>(x ^ y));
      image.pixels.push_back(static_cast<std::uint8_t>(255 - x));
    }
  }
  return image;
}

std::uint32_t big_endian(const std::string& bytes, std::size_t at) {
  std::uint32_t v = 0;
  // PNG stores integers big-endian; the cast to unsigned char keeps bytes of 0x80 and above from
  // sign-extending into the higher bits.
  for (int i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
  return v;
}

TEST(PngWriter, WritesARgbaPngThatDecodesToTheSamePixels) {
  test::TempDir dir;
  FileSystem& fs = system_file_system();
  const std::string path = join_path(dir.path(), "shot-home.png");
  const RgbaImage image = gradient(37, 5);  // odd width: no row padding may creep in
  ASSERT_TRUE(save_window_image(fs, path, image).ok());
  EXPECT_FALSE(fs.is_regular_file(path + ".tmp"));

  Result<std::string> bytes = fs.read_file(path);
  ASSERT_TRUE(bytes.ok());
  // 33 bytes are the 8 byte signature plus the whole IHDR chunk: 4 length, 4 type, 13 data, 4 CRC;
  // width sits at 16, height at 20, bit depth at 24 and colour type at 25.
  ASSERT_GT(bytes->size(), 33u);
  EXPECT_EQ(bytes->substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  EXPECT_EQ(bytes->substr(12, 4), "IHDR");
  EXPECT_EQ(big_endian(*bytes, 16), 37u);
  EXPECT_EQ(big_endian(*bytes, 20), 5u);
  EXPECT_EQ(bytes->at(24), 8);  // bits per channel
  EXPECT_EQ(bytes->at(25), 6);  // colour type RGBA

  int w = 0;
  int h = 0;
  int channels = 0;
  unsigned char* decoded =
      stbi_load_from_memory(reinterpret_cast<const unsigned char*>(bytes->data()),
                            static_cast<int>(bytes->size()), &w, &h, &channels, 4);
  ASSERT_NE(decoded, nullptr);
  EXPECT_EQ(w, 37);
  EXPECT_EQ(h, 5);
  EXPECT_EQ(channels, 4);
  // The decoder's w * h * 4 bytes must equal the source pixels byte for byte.
  EXPECT_EQ(std::vector<std::uint8_t>(decoded, decoded + w * h * 4), image.pixels);
  stbi_image_free(decoded);
}

TEST(PngWriter, ReplacesAnOlderImage) {
  test::TempDir dir;
  FileSystem& fs = system_file_system();
  const std::string path = join_path(dir.path(), "shot.png");
  ASSERT_TRUE(fs.write_file(path, "old", false).ok());
  ASSERT_TRUE(save_window_image(fs, path, gradient(2, 2)).ok());
  // Bytes 1 to 3 of the signature spell "PNG", so the old "old" contents were replaced.
  EXPECT_EQ(fs.read_file(path)->substr(1, 3), "PNG");
}

TEST(PngWriter, RejectsImagesThatDoNotAddUp) {
  struct Case {
    RgbaImage image;
    const char* prefix;
  };
  // Zero width; a 2 by 2 image needs 16 bytes but has 15; 100000 by 100000 would need 4e10 bytes.
  const Case cases[] = {
      {RgbaImage{0, 4, {}}, "png header: empty image"},
      {RgbaImage{2, 2, std::vector<std::uint8_t>(15)}, "png header: 15 pixel bytes"},
      {RgbaImage{100000, 100000, {}}, "png header: image too large"},
  };
  for (const Case& c : cases) {
    Result<std::string> png = encode_png(c.image);
    ASSERT_FALSE(png.ok());
    // rfind with position 0 returns 0 only when the error starts with the prefix.
    EXPECT_EQ(png.error().rfind(c.prefix, 0), 0u) << png.error();
  }
}

TEST(PngWriter, AFolderThatDoesNotExistGivesAnErrorAndNoFile) {
  test::TempDir dir;
  FileSystem& fs = system_file_system();
  const std::string path = join_path(join_path(dir.path(), "missing"), "shot.png");
  Status saved = save_window_image(fs, path, gradient(3, 3));
  ASSERT_FALSE(saved.ok());
  EXPECT_EQ(saved.error().rfind("create png: ", 0), 0u) << saved.error();
  EXPECT_FALSE(fs.is_regular_file(path));
}

}  // namespace
}  // namespace corvane

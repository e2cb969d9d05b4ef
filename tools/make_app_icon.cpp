// Writes the executables' icon file: the drawing the window and the tray icon use, at
// 16, 24, 32, 48 and 256 pixels; the largest as a PNG (as the shell expects it), the
// others as bitmaps. Run by the build; the file is never kept in the sources.
//   make_app_icon <output.ico>

#include <cstdio>
#include <fstream>
#include <string>

#include "tray/app_icon.h"
#include "tray/icon_file.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

namespace {

void append(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                             static_cast<std::size_t>(size));
}

std::string png(const corvane::RgbaImage& image) {
  std::string out;
  const int w = static_cast<int>(image.width);
  const int h = static_cast<int>(image.height);
  if (!stbi_write_png_to_func(append, &out, w, h, 4, image.pixels.data(), w * 4)) out.clear();
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_app_icon <output.ico>\n");
    return 2;
  }
  std::vector<corvane::IconEntry> entries;
  for (int size : {16, 24, 32, 48, 256}) {
    corvane::IconEntry entry{corvane::render_app_icon(size), {}};
    if (size == 256) {
      entry.png = png(entry.image);
      if (entry.png.empty()) {
        std::fprintf(stderr, "make_app_icon: the PNG image could not be encoded\n");
        return 1;
      }
    }
    entries.push_back(std::move(entry));
  }
  const std::string bytes = corvane::encode_icon_file(entries);
  // Written beside the target and renamed over it: a build that stops half-way never
  // leaves a truncated icon file that looks up to date.
  const std::string target = argv[1];
  const std::string temp = target + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) {
      std::fprintf(stderr, "make_app_icon: cannot write %s\n", temp.c_str());
      return 1;
    }
  }
  std::remove(target.c_str());
  if (std::rename(temp.c_str(), target.c_str()) != 0) {
    std::fprintf(stderr, "make_app_icon: cannot rename %s\n", temp.c_str());
    return 1;
  }
  return 0;
}

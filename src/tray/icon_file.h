#pragma once
// The Windows icon file format (.ico): a directory of images, each stored either as a
// PNG file or as a 32-bit bitmap with its AND mask, as the resource compiler and the
// shell read them.

#include <string>
#include <vector>

#include "core/rgba_image.h"

namespace corvane {

struct IconEntry {
  RgbaImage image;  // 1 to 256 pixels square
  // The image already encoded as a PNG file; empty: stored as a bitmap instead.
  std::string png;
};

// The .ico file's bytes, entries in the given order. Images that are not well formed or
// larger than 256 pixels are left out.
std::string encode_icon_file(const std::vector<IconEntry>& entries);

}  // namespace corvane

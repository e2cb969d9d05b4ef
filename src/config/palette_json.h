#pragma once
// The palette's one JSON form, used inside config.json (the "palette" key) and as the
// whole text of the theme export and import box: an object with "is_dark" and the 20
// colour tokens in token order, each colour an array [red, green, blue] of integers
// 0..255. ThemePalette::to_json / from_json and Rgb::from_json are declared with the
// types in app_config.h.

#include <string>
#include <string_view>

#include "config/app_config.h"
#include "core/result.h"

namespace corvane {

// One "key": [r, g, b] member of the palette object being written.
void write_rgb_field(json::Writer& writer, std::string_view key, const Rgb& colour);

// The theme export text: the palette alone, pretty-printed like config.json.
std::string export_palette_json(const ThemePalette& palette);

// The theme import: the whole text must be one palette with nothing after it but
// whitespace; a leading UTF-8 byte-order mark (pasted from a file that had one) is
// skipped. The error is the reader's message ("missing field `focus_ring` at line 22
// column 1"); the view shows it as "Invalid JSON: {}".
Result<ThemePalette> import_palette_json(std::string_view text);

}  // namespace corvane

#pragma once
// The texts a frame shows, read back from its draw data: every glyph quad is matched to
// its glyph in the font atlas by its texture coordinates, and glyphs that follow each
// other on one line in one font become a run (the blanks between them restored from the
// pen's advance). Runs outside their draw command's clip rectangle are left out, and so
// is the second stroke of a strong text (drawn twice, half a pixel apart).

#include <string>
#include <string_view>
#include <vector>

#include <imgui.h>

#include "ui/geometry.h"

namespace corvane::test {

struct DrawnText {
  std::string text;  // UTF-8
  Rect bounds;       // the glyphs' box, in the frame's coordinates
  Rect clip;         // the clip rectangle it was drawn with
};

// In drawing order.
std::vector<DrawnText> drawn_texts(const ImDrawData& data, const ImFontAtlas& atlas);

// A run's text without the blanks at its ends (the pen's advance restores those too).
std::string_view trimmed(std::string_view text);

}  // namespace corvane::test

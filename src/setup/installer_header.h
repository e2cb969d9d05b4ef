#pragma once
// The installer window's header band: a hatched card-coloured band with an amber bar,
// the title and the payload line.

#include <array>
#include <cstddef>
#include <string>

#include "ui/geometry.h"
#include "ui/paint/painter.h"

namespace corvane::setup {

inline constexpr float kHeaderHeight = 58.0f;

// A text the header painted and where (the window publishes it for assistive clients).
struct PaintedText {
  std::string text;
  Rect bounds;
};

// Returns the title and the payload line, top to bottom.
std::array<PaintedText, 2> paint_installer_header(const Painter& painter, const Rect& band,
                                                  bool uninstall, std::size_t payload_size);

}  // namespace corvane::setup

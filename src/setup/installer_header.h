#pragma once
// The installer window's header band: a hatched card-coloured band with an amber bar,
// the title and the payload line.

#include <cstddef>

#include "ui/geometry.h"
#include "ui/paint/painter.h"

namespace corvane::setup {

inline constexpr float kHeaderHeight = 58.0f;

void paint_installer_header(const Painter& painter, const Rect& band, bool uninstall,
                            std::size_t payload_size);

}  // namespace corvane::setup

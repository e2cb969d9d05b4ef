#pragma once
// Sizing a window without a system frame: bands 5 points wide inside each edge show a
// sizing cursor and, on a press of the primary button, hand the sizing to the system.

#include <cstdint>
#include <optional>

#include "ui/geometry.h"
#include "ui/host/viewport_commands.h"
#include "ui/host/window_context.h"

namespace corvane {

inline constexpr float kResizeBandWidth = 5.0f;

enum class ResizeCursor : std::uint8_t {
  NorthWestSouthEast,  // diagonal "\"
  NorthEastSouthWest,  // diagonal "/"
  Horizontal,
  Vertical,
};

struct EdgeHit {
  ResizeDirection direction = ResizeDirection::North;
  ResizeCursor cursor = ResizeCursor::Vertical;
  friend bool operator==(const EdgeHit&, const EdgeHit&) = default;
};

// The band under `pointer` in a window covering `window`; none in the interior and
// outside the window.
std::optional<EdgeHit> edge_resize_hit(const Rect& window, Vec2 pointer);

// One frame, after the panels: unless the window is maximised, the cursor over a band
// becomes its sizing cursor and a press of the primary button this frame begins sizing
// in its direction.
void handle_edge_resize(WindowContext& window);

}  // namespace corvane

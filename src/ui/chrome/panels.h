#pragma once
// The window's four panels as Dear ImGui windows of exact size (Dear ImGui has no panels):
// the title bar on top across the full width, the status strip at the bottom across the
// full width, the navigation rail on the left between them, and the central panel in the
// rest. Each has its own fill, inner margins and no outline of its own.

#include <functional>
#include <optional>

#include "ui/geometry.h"
#include "ui/paint/color.h"
#include "ui/theme/theme_style.h"

namespace corvane {

inline constexpr float kTopPanelHeight = 38.0f;
inline constexpr float kBottomPanelHeight = 26.0f;
inline constexpr float kCompactContentWidth = 980.0f;

struct PanelRects {
  Rect top;
  Rect bottom;
  Rect left;
  Rect central;
};

PanelRects layout_panels(Vec2 display, bool compact);

// The rail is compact while the window's content is narrower than 980.
inline bool is_compact(float content_width) { return content_width < kCompactContentWidth; }

enum class PanelEdge : std::uint8_t { Top, Bottom, Right };

struct PanelFrame {
  Rgba fill;
  Vec2 margin;                         // inner margin left/right (x) and top/bottom (y)
  std::optional<PanelEdge> separator;  // the line towards the content
  Stroke separator_stroke;
};

// Draws one panel: a Dear ImGui window named `id` covering `rect`, with `body` inside.
void draw_panel(const char* id, const Rect& rect, const PanelFrame& frame,
                const std::function<void()>& body);

}  // namespace corvane

/*
 * Computes title-bar geometry from fixed offsets, a bar rectangle and the mode name's byte length.
 */
#include "ui/chrome/title_bar_layout.h"

#include <algorithm>

namespace corvane {

TitleBarLayout layout_title_bar(const Rect& bar, std::string_view mode_name) {
  const float x0 = bar.min.x;
  const float y0 = bar.min.y;
  const float x1 = bar.max.x;
  const float cy = bar.center_y();

  TitleBarLayout l;
  // The buttons take the right 136 of the bar. xd never falls below 120 from the left edge, so a
  // narrow bar pushes the buttons past its right end.
  l.xd = std::max(x1 - 136.0f, x0 + 120.0f);
  l.drag_area = {{x0, y0}, {l.xd, bar.max.y}};
  l.brand_box = {{x0 + 10.0f, y0 + 8.0f}, {x0 + 32.0f, y0 + 30.0f}};
  l.brand_text = {x0 + 40.0f, cy};

  const float pill_width = 7.0f * static_cast<float>(mode_name.size()) + 16.0f;
  const float pill_left = x0 + 186.0f;
  l.pill = {{pill_left, cy - 10.0f}, {pill_left + pill_width, cy + 10.0f}};
  // Example: "BALANCED" (8 bytes) gives width 72, so the pill runs from 186 to 258 and shows when
  // xd - 10 is beyond 258.
  l.pill_visible = l.xd - 10.0f > pill_left + pill_width;

  l.readout = {l.xd - 12.0f, cy};
  // The readout shows only when more than 210 is free between the pill's end plus 14 and xd.
  l.readout_visible = l.xd - (pill_left + pill_width + 14.0f) > 210.0f;

  for (int i = 0; i < 4; ++i) {
    const float x = l.xd + 34.0f * static_cast<float>(i);
    l.buttons[static_cast<std::size_t>(i)] = {{x, y0 + 4.0f}, {x + 30.0f, y0 + 34.0f}};
  }
  return l;
}

}  // namespace corvane

#pragma once
// Where the title bar puts its parts for a bar rectangle and a thermal-mode name. The
// visibility of the mode pill and the readout is decided from the name's byte length,
// not from measured text.

#include <array>
#include <string_view>

#include "ui/geometry.h"

namespace corvane {

struct TitleBarLayout {
  float xd = 0.0f;  // right end of the drag area, left edge of the buttons
  Rect drag_area;
  Rect brand_box;   // the brand mark's 22 x 22 square
  Vec2 brand_text;  // left-centre anchor of "CORVANE // REV 1.0"
  Rect pill;        // the thermal-mode pill (also when hidden)
  bool pill_visible = false;
  Vec2 readout;  // right-centre anchor of the temperature readout
  bool readout_visible = false;
  std::array<Rect, 4> buttons;  // tray, minimise, maximise, close
};

inline constexpr float kTitleBarHeight = 38.0f;

TitleBarLayout layout_title_bar(const Rect& bar, std::string_view mode_name);

}  // namespace corvane

#pragma once
// WCAG 2.1 relative luminance and contrast ratio, and the text colour the window puts on
// a filled surface. All arithmetic in 32-bit floats, so both builds agree at the
// thresholds.

#include "config/app_config.h"

namespace corvane {

// 0.0 (black) to 1.0 (white).
float relative_luminance(Rgb color);

// 1.0 to 21.0; symmetric in its arguments.
float contrast_ratio(Rgb foreground, Rgb background);

inline constexpr Rgb kContrastTextDark{0x10, 0x12, 0x14};
inline constexpr Rgb kContrastTextLight{0xF5, 0xF7, 0xFA};
inline constexpr float kContrastTextLuminanceThreshold = 0.36f;

// Text drawn on a fill: #101214 on a fill brighter than luminance 0.36, else #F5F7FA.
Rgb contrast_text_color(Rgb fill);

}  // namespace corvane

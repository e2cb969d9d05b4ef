#pragma once
// The installer window's fixed colours. It has no theme of its own: one dark look.

#include "ui/paint/color.h"

namespace corvane::setup {

inline constexpr Rgba kWindowBackground{17, 18, 20, 255};
inline constexpr Rgba kCardFill{25, 27, 31, 255};
inline constexpr Rgba kBorder{52, 57, 66, 255};
inline constexpr Rgba kHatch{45, 50, 59, 255};
inline constexpr Rgba kAccent{224, 159, 62, 255};
inline constexpr Rgba kSuccessText{118, 199, 154, 255};
inline constexpr Rgba kErrorText{224, 69, 69, 255};
inline constexpr Rgba kPrimaryText{236, 239, 244, 255};
inline constexpr Rgba kMutedText{155, 163, 176, 255};
inline constexpr Rgba kTextOnAccent{20, 21, 24, 255};

}  // namespace corvane::setup

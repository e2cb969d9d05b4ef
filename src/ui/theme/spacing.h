#pragma once
// The vertical gaps the views, the chrome and the widgets leave between items, in points,
// named after what they separate.

namespace corvane::space {

// Between closely tied items: rail entries, a check box and the grid it governs.
inline constexpr float kTight = 4.0f;
// Between the rows of one group: steppers, a caption and its control.
inline constexpr float kRow = 6.0f;
// Between the groups inside a card.
inline constexpr float kGroup = 8.0f;
// Between cards, and between the parts of a page.
inline constexpr float kSection = 10.0f;

}  // namespace corvane::space

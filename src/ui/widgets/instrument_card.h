#pragma once
// The frame every block of the views sits in: a bordered panel with a 26 px hatched
// header strip (accent bar, upper-case title, optional badge; a badge that would meet the
// title goes on a second row of the strip) and a padded body.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "ui/widgets/ui_context.h"

namespace corvane {

inline constexpr float kCardHeaderHeight = 26.0f;
inline constexpr float kCardRadius = 3.0f;
inline constexpr float kCardMarginX = 12.0f;     // body margin left and right
inline constexpr float kCardMarginY = 10.0f;     // body margin top and bottom
inline constexpr float kCardTitleX = 17.0f;      // title's left edge from the card's
inline constexpr float kCardBadgeInset = 10.0f;  // badge's right edge from the card's
inline constexpr float kCardHeaderGap = 12.0f;   // least room between title and badge
// Cards stand side by side only while each is at least this wide; narrower, they stack.
inline constexpr float kCardColumnMinWidth = 360.0f;

// `count` cards side by side in equal columns while each gets kCardColumnMinWidth, else
// stacked (or as many to a row as fit), a section's space apart; `card(i)` draws card i.
void card_columns(int count, const std::function<void(int)>& card);

// ASCII letters a to z upper-cased; every other byte unchanged.
std::string uppercase_ascii(std::string_view text);

// Draws a card over the full available width; `body` draws into the card's inner area,
// in an id scope of its own (named by the title). Returns the card's rectangle.
Rect instrument_card(const UiContext& ui, std::string_view title,
                     std::optional<std::string_view> badge, bool elevated,
                     const std::function<void()>& body);

// The same with a badge decided after the body ran, so a badge that a click in the body
// changes shows in the frame of the click. The text must outlive the call.
Rect instrument_card(const UiContext& ui, std::string_view title,
                     const std::function<std::string_view()>& badge_after_body, bool elevated,
                     const std::function<void()>& body);

}  // namespace corvane

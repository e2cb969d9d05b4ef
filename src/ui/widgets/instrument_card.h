#pragma once
// The frame every block of the views sits in: a bordered panel with a 26 px hatched
// header strip (accent bar, upper-case title, optional badge) and a padded body.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "config/app_config.h"
#include "ui/widgets/ui_context.h"

namespace corvane {

inline constexpr float kCardHeaderHeight = 26.0f;

// ASCII letters a to z upper-cased; every other byte unchanged.
std::string uppercase_ascii(std::string_view text);

// Draws a card over the full available width; `body` draws into the card's inner area.
// Returns the card's rectangle.
Rect instrument_card(const UiContext& ui, const AppConfig& config, std::string_view title,
                     std::optional<std::string_view> badge, bool elevated,
                     const std::function<void()>& body);

}  // namespace corvane

#pragma once
// The Appearance view's edits that need no drawing: hex colour texts, the theme JSON
// export and import, and the conversions of the percent sliders.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/app_config.h"
#include "ui/access/pasted_text.h"
#include "ui/actions/ui_action.h"
#include "ui/views/view_state.h"

namespace corvane {

// "#RRGGBB" with upper-case digits.
std::string hex_color_text(Rgb color);

// Every leading "#" removed, the rest must be exactly six hexadecimal digits (either
// case) for red, green and blue; anything else is no colour.
std::optional<Rgb> parse_hex_color(std::string_view text);

// "EXPORT THEME JSON": the palette's JSON text into the field, and the outcome line.
void export_theme_json(const ThemePalette& palette, ViewState& view_state);

// "IMPORT THEME JSON": reads the field as one palette. On success the working palette
// becomes it, named "Imported Custom", and the change is queued; on any error only the
// outcome line changes ("Invalid JSON: {}"). The field keeps its text either way.
void import_theme_json(AppConfig& working, std::vector<UiAction>& actions, ViewState& view_state);

// A colour token edited by the picker or the hex field: the palette is renamed "Custom"
// and the hex texts are marked as made from the edited palette (so the typed text stays).
void finish_token_edit(AppConfig& working, std::vector<UiAction>& actions, ViewState& view_state);

// The pattern opacity as the slider shows it (percent) and back, held to limits::kPatternOpacity.
float opacity_percent(float opacity);
float opacity_from_percent(float percent);

// The UI scale as the slider shows it (percent) and back, held to limits::kUiScale.
float ui_scale_percent(float scale);
float ui_scale_from_percent(float percent);

// The UI scale zooms the whole window, so applying it while the slider is dragged would
// move the slider under the pointer: while held the value is only remembered in `dragged`
// (the slider shows it); on release the remembered value is applied, and a change made
// with the keyboard is applied at once. Returns the percent to apply, if any.
std::optional<float> settle_ui_scale_drag(std::optional<float>& dragged, float percent,
                                          bool changed, bool held);

// The accessibility card's badge: "WCAG / " and the upper-case name of the screen-reader
// bridge serving the window, or what is true when there is none.
std::string accessibility_card_badge(std::optional<std::string_view> bridge);

}  // namespace corvane

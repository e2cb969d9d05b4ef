/*
 * Converts and applies the Appearance view's edits: hex colour text in both directions, palette
 * JSON export and import, finishing a token edit, percent conversions for opacity and UI scale,
 * the UI-scale drag rule and the accessibility badge text. Every edit to the working configuration
 * ends in apply_config_edit. Each import or export result is stored with a bumped
 * theme_status_count.
 */
#include "ui/views/appearance_edits.h"

#include <string>
#include <utility>

#include "config/limits.h"
#include "config/palette_json.h"
#include "core/hex_digit.h"
#include "core/text_format.h"
#include "ui/actions/config_edit.h"

namespace corvane {

// Uppercase, two digits per channel: {255, 8, 0} gives #FF0800.
std::string hex_color_text(Rgb color) {
  return format("#{:02X}{:02X}{:02X}", color.r, color.g, color.b);
}

// Skips any run of leading #, then needs exactly six hex digits. #FF0800 and ##FF0800 both parse,
// while FF08, #FF08001 or text made only of # give no colour.
std::optional<Rgb> parse_hex_color(std::string_view text) {
  const std::size_t start = text.find_first_not_of('#');
  if (start == std::string_view::npos) return std::nullopt;
  text.remove_prefix(start);
  if (text.size() != 6) return std::nullopt;
  std::uint8_t channels[3] = {};
  for (int i = 0; i < 3; ++i) {
    const int high = hex_digit_value(text[2 * i]);
    const int low = hex_digit_value(text[2 * i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    channels[i] = static_cast<std::uint8_t>(high * 16 + low);
  }
  return Rgb{channels[0], channels[1], channels[2]};
}

namespace {

// The counter rises with every status, even one repeating the same text, so each new message is
// distinguishable from the last.
void set_theme_status(ViewState& view_state, bool ok, std::string text) {
  view_state.theme_status = std::make_pair(ok, std::move(text));
  ++view_state.theme_status_count;
}

}  // namespace

void export_theme_json(const ThemePalette& palette, ViewState& view_state) {
  // Writing a palette cannot fail (it holds no text), so there is no "Export failed" path.
  view_state.theme_json_text = export_palette_json(palette);
  set_theme_status(view_state, true, "Exported active 20-token palette to JSON below.");
}

void import_theme_json(AppConfig& working, std::vector<UiAction>& actions, ViewState& view_state) {
  Result<ThemePalette> palette = import_palette_json(view_state.theme_json_text);
  // On failure the working configuration is left untouched and only the status changes.
  if (!palette) {
    set_theme_status(view_state, false, format("Invalid JSON: {}", palette.error()));
    return;
  }
  working.palette = *palette;
  working.active_preset_name = "Imported Custom";
  apply_config_edit(working, actions);
  set_theme_status(view_state, true, "Imported custom 20-token palette.");
}

// Any token edit leaves whatever preset was active, so the name becomes Custom before the edit is
// applied.
void finish_token_edit(AppConfig& working, std::vector<UiAction>& actions, ViewState& view_state) {
  working.active_preset_name = "Custom";
  view_state.hex_palette = working.palette;
  apply_config_edit(working, actions);
}

float opacity_percent(float opacity) { return opacity * 100.0f; }
// Example: 40 gives 0.4, then it is clamped to the pattern-opacity limits.
float opacity_from_percent(float percent) {
  return limits::kPatternOpacity.clamp(percent / 100.0f);
}

float ui_scale_percent(float scale) { return scale * 100.0f; }
float ui_scale_from_percent(float percent) { return limits::kUiScale.clamp(percent / 100.0f); }

// While the control is held, only the latest percent is remembered and nothing is applied. On
// release, a remembered drag yields the current percent once and is cleared. A change made without
// a drag applies at once.
std::optional<float> settle_ui_scale_drag(std::optional<float>& dragged, float percent,
                                          bool changed, bool held) {
  if (held) {
    dragged = percent;
    return std::nullopt;
  }
  if (dragged) {
    dragged.reset();
    return percent;
  }
  if (changed) return percent;
  return std::nullopt;
}

// Lowercase ASCII letters are upper-cased one by one and every other character is kept, so a
// bridge named ab-1 gives WCAG / AB-1.
std::string accessibility_card_badge(std::optional<std::string_view> bridge) {
  if (!bridge) return "WCAG / NO SCREEN READER BRIDGE";
  std::string badge = "WCAG / ";
  for (const char c : *bridge)
    badge.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
  return badge;
}

}  // namespace corvane

// The APPEARANCE page: the curated presets with the theme JSON export and import, a
// picker and a hex field for each of the 20 colour tokens, the diagonal pattern settings,
// the accessibility settings, a live preview instrument and the contrast audit.

#include <imgui.h>

#include <algorithm>
#include <string>
#include <utility>

#include "config/limits.h"
#include "ui/actions/config_edit.h"
#include "core/text_format.h"
#include "ui/theme/contrast_audit.h"
#include "ui/theme/diagonal_pattern.h"
#include "ui/theme/spacing.h"
#include "ui/theme/theme_presets.h"
#include "ui/theme/type_scale.h"
#include "ui/views/appearance_edits.h"
#include "ui/views/views.h"
#include "ui/widgets/form_widgets.h"
#include "ui/widgets/instrument_card.h"
#include "ui/widgets/interaction.h"
#include "ui/widgets/layout_widgets.h"
#include "ui/widgets/preset_buttons.h"
#include "ui/widgets/status_chip.h"

namespace corvane {
namespace {

constexpr float kHexFieldWidth = 84.0f;
constexpr float kPreviewHeight = 96.0f;
constexpr std::string_view kDarkBaseLabel =
    "Dark base polarity (dark fallback chrome of the toolkit; off: light)";
constexpr std::string_view kShortcutsText =
    "KEYBOARD SHORTCUTS: Ctrl+1..5 Switch View | Ctrl+Shift+R Safe Stock Reset | Tab/Shift+Tab "
    "Focus | "
    "Left/Right Scrub Chart";

TextStyle strong(TextStyle style) {
  style.strong = true;
  return style;
}

// --- presets and theme JSON ---

void theme_json_buttons(ViewContext& view) {
  if (ui_button(view.ui, "EXPORT THEME JSON"))
    export_theme_json(view.config.palette, view.view_state);
  ImGui::SameLine();
  if (ui_button(view.ui, "IMPORT THEME JSON"))
    import_theme_json(view.config, view.actions, view.view_state);
}

// The outcome of an export or import, announced as the notice is (a live region): a
// reader's user does not see it appear; its text is also read by name, as its child. Each
// outcome is a node of its own, so one in the same words as the last is announced too.
void theme_status_region(ViewContext& view, std::string_view text, const Rect& drawn) {
  if (!view.ui.access || !view.ui.access->enabled()) return;
  publish_live_status(view.ui,
                      access_id_mixed(access_id_from_name("appearance_theme_status"),
                                      view.view_state.theme_status_count),
                      "Theme JSON outcome", text, drawn, drawn);
}

void presets_card(ViewContext& view) {
  const ThemePalette& p = view.ui.look().palette;
  for (const ThemePreset& preset : theme_presets()) {
    preset_buttons(view.ui, preset.name, view.config.active_preset_name == preset.name, view.config,
                   view.actions);
  }
  add_space(space::kRow);
  theme_json_buttons(view);
  // The outcome goes between the buttons and the field: an export fills the field with the
  // whole palette, which would push a line below it out of view.
  if (const auto& status = view.view_state.theme_status) {
    const Rect drawn =
        draw_label(view.ui, status->second, proportional(type_scale::kDetail),
                   opaque(status->first ? p.voltage_offset_color : p.temp_throttle), true);
    theme_status_region(view, status->second, drawn);
    // A new outcome is shown where it is seen, also after a button pressed at the edge of
    // the view or from the keyboard or a reader while scrolled away.
    if (view.view_state.theme_status_seen != view.view_state.theme_status_count) {
      view.view_state.theme_status_seen = view.view_state.theme_status_count;
      scroll_into_view(drawn);
    }
  }
  {
    const TextScope mono_text(view.ui, mono(type_scale::kSmall), opaque(p.text_primary));
    TextFieldOptions options;
    options.hint = "Paste or export ThemePalette JSON here...";
    options.min_lines = 3;
    if (text_field_multiline(view.ui, "Theme JSON", view.view_state.theme_json_text, options)) {
      limit_pasted_text(view.view_state.theme_json_text);
    }
  }
}

// --- colour tokens ---

// One token row: label, picker, hex field. True when the token changed.
bool token_row(ViewContext& view, StripedGrid& grid, std::size_t index) {
  const ThemeToken token = static_cast<ThemeToken>(index);
  const ThemePalette& look = view.ui.look().palette;
  const IdScope scope(static_cast<int>(index));
  Rgb& color = view.config.palette.token(index);
  std::string& hex = view.view_state.hex_texts[index];
  bool changed = false;
  if (grid.open_cell()) {
    // The token's name names the picker beside it, which reads it (and so does the row).
    draw_frame_label(view.ui, token_label(token), proportional(type_scale::kSmall),
                     opaque(look.text_primary));
  }
  if (grid.open_cell() && color_picker_button(view.ui, token_label(token), color)) {
    hex = hex_color_text(color);
    changed = true;
  }
  if (grid.open_cell()) {
    const TextScope mono_text(view.ui, mono(type_scale::kSmall), opaque(look.text_primary));
    TextFieldOptions options;
    options.width = kHexFieldWidth;
    const std::string field_label = format("{} hex", token_label(token));
    if (text_field(view.ui, field_label, hex, options)) {
      // A text that is not a colour is left as typed and changes nothing.
      if (const std::optional<Rgb> typed = parse_hex_color(hex)) {
        color = *typed;
        changed = true;
      }
    }
  }
  return changed;
}

void color_tokens_card(ViewContext& view) {
  const ThemePalette& look = view.ui.look().palette;
  bool changed = checkbox(view.ui, kDarkBaseLabel, view.config.palette.is_dark);
  add_space(space::kTight);
  {
    StripedGrid grid(view.ui, "all_20_tokens_grid", "Colour tokens", 3);
    std::string_view group;
    for (std::size_t i = 0; i < kPaletteTokenCount; ++i) {
      const std::string_view token_group_name = token_group(static_cast<ThemeToken>(i));
      if (i == 0 || token_group_name != group) {
        group = token_group_name;
        grid.group_heading(uppercase_ascii(group), mono(type_scale::kCaption),
                           opaque(look.accent_primary));
      }
      changed |= token_row(view, grid, i);
    }
  }
  if (changed) finish_token_edit(view.config, view.actions, view.view_state);
}

// --- pattern ---

void pattern_scope_checkboxes(ViewContext& view, bool& changed) {
  PatternScopes& s = view.config.pattern.scopes;
  const struct {
    std::string_view label;
    bool& flag;
  } boxes[] = {{"Window Backdrop", s.window_backdrop},
               {"Panel Accents", s.panel_accents},
               {"Header Band", s.header_band},
               {"Active Bars", s.active_bars}};
  WrapRow row;
  for (const auto& box : boxes) {
    row.next(checkbox_width(view.ui, box.label));
    changed |= checkbox(view.ui, box.label, box.flag);
  }
}

void pattern_card(ViewContext& view) {
  DiagonalPatternConfig& pattern = view.config.pattern;
  bool changed = false;
  changed |= checkbox(view.ui, "Enable diagonal vector hatching", pattern.enabled);
  changed |= checkbox(view.ui, "Orthogonal cross-hatch pass (+90°)", pattern.cross_hatch);
  const float column =
      label_column_width(view.ui, {"Angle (°)", "Spacing (px)", "Stroke (px)", "Opacity (%)"});
  changed |= labelled_slider(view.ui, "Angle (°)", column, pattern.angle_deg,
                             limits::kPatternAngleDegSteps, format("{:.1f}", pattern.angle_deg));
  changed |= labelled_slider(view.ui, "Spacing (px)", column, pattern.spacing_px,
                             limits::kPatternSpacingPxSteps, format("{:.1f}", pattern.spacing_px));
  changed |=
      labelled_slider(view.ui, "Stroke (px)", column, pattern.stroke_width,
                      limits::kPatternStrokeWidthSteps, format("{:.2f}", pattern.stroke_width));
  float opacity = opacity_percent(pattern.opacity);
  if (labelled_slider(view.ui, "Opacity (%)", column, opacity, limits::kPatternOpacityPercentSteps,
                      format("{:.1f}", opacity))) {
    pattern.opacity = opacity_from_percent(opacity);
    changed = true;
  }
  add_space(space::kTight);
  label(view.ui, "INDEPENDENT SCOPES:", mono(type_scale::kCaption),
        opaque(view.ui.look().palette.text_muted));
  pattern_scope_checkboxes(view, changed);
  if (changed) apply_config_edit(view.config, view.actions);
}

// --- accessibility ---

// The UI scale zooms the whole window, so a drag would move the slider under the pointer:
// the value follows the pointer while the slider is held and is applied on release.
bool ui_scale_slider(ViewContext& view) {
  AccessibilityConfig& a11y = view.config.a11y;
  std::optional<float>& dragged = view.view_state.ui_scale_drag;
  float percent = dragged.value_or(ui_scale_percent(a11y.ui_scale));
  Interaction state;
  const bool moved =
      labelled_slider(view.ui, "UI Scale (%)", 0.0f, percent, limits::kUiScalePercentSteps,
                      format("{:.0f}", percent), &state);
  const std::optional<float> apply = settle_ui_scale_drag(dragged, percent, moved, state.held);
  if (!apply) return false;
  a11y.ui_scale = ui_scale_from_percent(*apply);
  return true;
}

void reduced_motion_choice(ViewContext& view, bool& changed) {
  const ThemePalette& p = view.ui.look().palette;
  std::optional<bool>& choice = view.config.a11y.reduced_motion_override;
  frame_label(view.ui, "Reduced Motion:", proportional(type_scale::kControl),
              opaque(p.text_primary));
  const struct {
    std::string_view label;
    std::optional<bool> value;
  } options[] = {{"Follow OS", std::nullopt}, {"Force On", true}, {"Force Off", false}};
  for (const auto& option : options) {
    ImGui::SameLine();
    const float width = label_width(view.ui, option.label, proportional(type_scale::kControl));
    ImGui::SetNextItemWidth(width);
    if (selectable_label(view.ui, option.label, choice == option.value,
                         proportional(type_scale::kControl), opaque(p.text_primary))) {
      choice = option.value;
      changed = true;
    }
  }
}

void accessibility_card(ViewContext& view) {
  AccessibilityConfig& a11y = view.config.a11y;
  bool changed = ui_scale_slider(view);
  changed |=
      checkbox(view.ui, "High-contrast 1.5px borders & intensified indicators", a11y.high_contrast);
  changed |= checkbox(view.ui, "Always show high-contrast focus ring", a11y.always_show_focus_ring);
  changed |= checkbox(view.ui, "Announce thermal state transitions to screen readers",
                      a11y.announce_thermal_transitions);
  reduced_motion_choice(view, changed);
  if (changed) apply_config_edit(view.config, view.actions);
  add_space(space::kRow);
  label(view.ui, kShortcutsText, mono(type_scale::kCaption),
        opaque(view.ui.look().palette.text_muted), true);
}

// --- preview ---

void preview_card(ViewContext& view) {
  const Look& look = view.ui.look();
  const ThemePalette& p = look.palette;
  const Rect r = allocate_rect({std::max(available_width(), 1.0f), kPreviewHeight});
  const Painter painter = view.ui.painter();
  painter.rect_filled(r, CornerRadii::all(2.0f), opaque(p.bg));
  paint_diagonal_pattern(painter, r, look.pattern, PatternScope::WindowBackdrop,
                         opaque(p.diagonal_stripe), look.high_contrast,
                         PatternOverride{std::nullopt, std::nullopt, 0.7f, false});
  painter.rect_stroke(r, CornerRadii::all(2.0f), {1.0f, opaque(p.border)}, StrokePlacement::Inside);
  // The region reads the preview's texts as its children, in the order they are seen
  // (the preset it shows is the card's badge, read just before).
  AccessNode node;
  node.id = access_id_from_name("appearance_preview");
  node.role = AccessRole::Region;
  node.label = "Live instrument preview";
  node.bounds = r;
  const std::size_t first_text = view.ui.access ? view.ui.access->size() + 1 : 0;
  const PublishedScope texts(view.ui, std::move(node));
  const auto preview_text = [&](Vec2 at, std::string_view text, TextStyle style, Rgba color) {
    paint_published_text(view.ui, painter, at, Anchor::LeftCenter, text, style, color);
  };
  const float x = r.min.x + 10.0f;
  preview_text({x, r.min.y + 20.0f}, "CPU 64.2°C  |  -45 mV  |  4120 MHz", mono(type_scale::kBody),
               opaque(p.cpu_color));
  preview_text({x, r.min.y + 40.0f}, "GPU 58.0°C  |  -60 mV  |  1845 MHz", mono(type_scale::kBody),
               opaque(p.gpu_color));
  preview_text({x, r.min.y + 62.0f}, "Muted caption sample // 4.5:1+ verified",
               proportional(type_scale::kSmall), opaque(p.text_muted));
  for (const auto& [left, stage] :
       {std::pair{160.0f, ThermalStage::Cool}, std::pair{82.0f, ThermalStage::Hot}}) {
    const Vec2 corner{r.max.x - left, r.min.y + 12.0f};
    status_chip(painter, corner, stage, p, look.high_contrast);
    publish_text(view.ui, display_name(stage), Rect::from_min_size(corner, kStatusChipSize));
  }
  const Rect track{{r.min.x + 10.0f, r.max.y - 22.0f}, {r.max.x - 10.0f, r.max.y - 10.0f}};
  painter.rect_filled(track, CornerRadii::all(2.0f), opaque(p.surface_elevated));
  const Rect filled{track.min, {track.min.x + track.width() * 0.65f, track.max.y}};
  painter.rect_filled(filled, CornerRadii::all(2.0f), opaque(p.accent_primary));
  paint_diagonal_pattern(painter, filled, look.pattern, PatternScope::ActiveBars,
                         opaque(p.text_primary), look.high_contrast,
                         PatternOverride{std::nullopt, std::nullopt, 1.0f, false});
  if (view.ui.access) view.ui.access->order_by_rows(first_text);
}

// --- contrast audit ---

void contrast_summary(ViewContext& view, int fail_count) {
  const ThemePalette& p = view.ui.look().palette;
  const ContrastVerdict verdict = contrast_verdict(fail_count);
  const TextStyle style = proportional(type_scale::kSmall);
  // In a narrow column the button goes below the sentence rather than past the edge.
  WrapRow row;
  row.next(label_width(view.ui, verdict.text, style));
  frame_label(view.ui, verdict.text, style, opaque(token_color(p, verdict.color)));
  const IdScope scope("contrast_summary_actions");
  row.next(button_size(view.ui, "AUTO-FIX CONTRAST").x);
  if (ui_button(view.ui, "AUTO-FIX CONTRAST")) auto_fix_contrast(view.config, view.actions);
}

void contrast_table(ViewContext& view, const ContrastAudit& audit) {
  const ThemePalette& p = view.ui.look().palette;
  StripedGrid grid(view.ui, "contrast_audit_grid", "WCAG contrast audit", 4);
  for (std::string_view heading : {"PAIR", "RATIO", "REQ", "GRADE"}) {
    grid.header(heading, mono(type_scale::kCaption), opaque(p.accent_primary));
  }
  const TextStyle cell = mono(type_scale::kControl);
  const Rgba ink = opaque(p.text_primary);
  for (const ContrastAuditRow& row : audit) {
    grid.cell(row.label, proportional(type_scale::kSmall), ink);
    grid.cell(ratio_text(row.ratio), cell, ink);
    grid.cell(required_text(row.required), cell, ink);
    const ContrastVerdict grade = grade_cell(row);
    grid.cell(grade.text, strong(cell), opaque(token_color(p, grade.color)));
  }
}

void contrast_audit_card(ViewContext& view, const ContrastAudit& audit, int fail_count) {
  contrast_summary(view, fail_count);
  add_space(space::kRow);
  contrast_table(view, audit);
}

}  // namespace

void appearance_left_column(ViewContext& view) {
  instrument_card(view.ui, "CURATED INDUSTRIAL PRESETS", std::string_view("5 PRESETS"), false,
                  [&] { presets_card(view); });
  add_space(space::kSection);
  instrument_card(view.ui, "PER-ELEMENT COLOR TOKENS (ALL 20)", std::string_view("PICKER + HEX"),
                  false, [&] { color_tokens_card(view); });
  add_space(space::kSection);
  instrument_card(view.ui, "DIAGONAL PATTERN ENGINE", std::string_view("SLAB-CLIPPED"), false,
                  [&] { pattern_card(view); });
  add_space(space::kSection);
  // The badge names the screen-reader bridge only while the window has one in place.
  const std::string badge = accessibility_card_badge(view.ui.accessibility_bridge());
  instrument_card(view.ui, "ACCESSIBILITY & KEYBOARD NAVIGATION", std::string_view(badge), false,
                  [&] { accessibility_card(view); });
}

void appearance_right_column(ViewContext& view) {
  const ContrastAudit audit = audit_palette(view.config.palette);
  const int fail_count = contrast_fail_count(audit);
  // The preset name may change in the body (a click); the badge shows the name the frame
  // began with, the same the preview was drawn for.
  const std::string preset = view.config.active_preset_name;
  instrument_card(view.ui, "LIVE INSTRUMENT PREVIEW", std::string_view(preset), false,
                  [&] { preview_card(view); });
  add_space(space::kSection);
  const std::string badge = contrast_badge(fail_count);
  instrument_card(view.ui, "LIVE WCAG 2.1 CONTRAST AUDIT", std::string_view(badge), true,
                  [&] { contrast_audit_card(view, audit, fail_count); });
}

}  // namespace corvane

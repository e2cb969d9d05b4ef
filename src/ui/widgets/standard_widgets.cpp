/*
 * Custom-drawn buttons and sliders built on interact(). Each one takes a rectangle, reads this
 * frame's Interaction, draws through the context's painter with the theme's widget visuals, and
 * publishes an AccessNode with its role, label, bounds and focus. button_size fixes a button's
 * size from its label and the style's frame padding, and ui_button allocates exactly that size.
 * The slider takes its value from an assistive client's request, else a pointer drag, else arrow
 * keys, and then clamps it to the range. publish_last_item describes the Dear ImGui item submitted
 * just before it.
 */
#include "ui/widgets/standard_widgets.h"

#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "ui/theme/theme_style.h"
#include "ui/theme/type_scale.h"
#include "ui/widgets/focus_ring.h"

namespace corvane {
namespace {

// The last submitted Dear ImGui item's rectangle, in screen coordinates.
Rect last_item_rect() {
  const ImVec2 min = ImGui::GetItemRectMin();
  const ImVec2 max = ImGui::GetItemRectMax();
  return {{min.x, min.y}, {max.x, max.y}};
}

// Snaps to whole steps counted from `origin` (the range's minimum).
float round_to_step(float v, float step, float origin) {
  // A step that is zero, negative or NaN leaves v as is. Example: v 7.4, step 0.5, origin 1 gives
  // 1 + round(12.8) × 0.5 = 7.5.
  if (!(step > 0.0f)) return v;
  return origin + std::round((v - origin) / step) * step;
}

}  // namespace

// Held wins over hovered; callers handle the disabled state themselves.
WidgetState widget_state(const Interaction& state) {
  if (state.held) return WidgetState::Active;
  if (state.hovered) return WidgetState::Hovered;
  return WidgetState::Inactive;
}

Vec2 button_size(const UiContext& ui, std::string_view label, const ButtonOptions& options) {
  // Defaults to kControl, the same font ui_button draws with, so the measured and drawn label
  // agree.
  const TextStyle font = options.font.value_or(proportional(type_scale::kControl));
  const Vec2 text = ui.painter().text_size(label, font);
  const ImVec2 pad = ImGui::GetStyle().FramePadding;
  // The height counts at least font.size even when the text measures shorter. Example: padding
  // (4,3), text 30×14, font 16 gives 38×22 unless min_size is larger.
  return {std::max(options.min_size.x, text.x + 2.0f * pad.x),
          std::max(options.min_size.y, std::max(text.y, font.size) + 2.0f * pad.y)};
}

bool ui_button(const UiContext& ui, std::string_view label, const ButtonOptions& options) {
  const Look& look = ui.look();
  // The id comes from the label in the current id scope, so equal labels in one scope collide;
  // callers separate them with IdScope.
  const ImGuiID id = widget_id(label);
  const Rect rect = allocate_rect(button_size(ui, label, options));
  const Interaction in = interact(rect, id, Sense::Click);

  const ThemeStyle& style = look.style;
  // A disabled button always shows the inactive visuals.
  WidgetVisuals v = style.visuals(in.disabled ? WidgetState::Inactive : widget_state(in));
  // Selection colours give way to the pressed look while the button is held.
  if (options.selected.value_or(false) && !in.held) {
    // Selected buttons carry the selection colours, hovered or not.
    v.bg_fill = style.selection_fill;
    v.bg_stroke = style.selection_stroke;
    v.fg_stroke.color = opaque(look.palette.text_primary);
  }
  if (!in.held) {
    // The fill and text colour overrides also apply only when the button is not held.
    if (options.fill) v.bg_fill = *options.fill;
    if (options.text_color) v.fg_stroke.color = *options.text_color;
    // A hovered button keeps the theme's hover outline unless the override is heavier.
    if (options.outline && !(in.hovered && v.bg_stroke.width > options.outline->width))
      v.bg_stroke = *options.outline;
  }
  const Painter painter = ui.painter();
  painter.rect_filled(rect, CornerRadii::all(v.corner_radius), v.bg_fill);
  painter.rect_stroke(rect, CornerRadii::all(v.corner_radius), v.bg_stroke,
                      StrokePlacement::Inside);
  painter.text(rect.center(), Anchor::Center, label,
               options.font.value_or(proportional(type_scale::kControl)), v.fg_stroke.color);
  // The ring shows only while the focus came by keyboard.
  if (in.focus_visible) paint_focus_ring(painter, rect, look);
  tooltip(in.hovered && !options.tooltip.empty(), options.tooltip);

  AccessNode node;
  node.id = id;
  node.role = options.role;
  // A non-empty options.name replaces the visible label as the accessible name.
  node.label = std::string(options.name.empty() ? label : options.name);
  node.selected = options.selected;
  node.bounds = rect;
  node.focusable = true;
  node.focused = in.has_focus;
  ui.publish(std::move(node));
  // Also true for keyboard activation (Space or Enter).
  return in.clicked;
}

bool slider_in_rect(const UiContext& ui, const Rect& rect, ImGuiID id, float& value,
                    const SliderRange& range, std::string_view label, std::string_view value_text,
                    Interaction* state) {
  const Interaction in = interact(rect, id, Sense::ClickAndDrag);
  if (state) *state = in;
  const limits::Range<float> bounds = range.range;

  // The handle radius is height/2.5, at least 3 (a 20 px rect gives 8). The rail is inset by the
  // radius so the handle stays inside at either end, and rail_right is never left of rail_left.
  const float radius = std::max(rect.height() / 2.5f, 3.0f);
  const float rail_left = rect.min.x + radius;
  const float rail_right = std::max(rect.max.x - radius, rail_left);
  const float span = bounds.max - bounds.min;
  const float before = value;

  // An assistive request in this frame takes precedence over both the pointer and the keys.
  if (const std::optional<double> wanted = ui.take_requested_value(id)) {
    // An assistive client's value, applied where a key press would change it.
    value = round_to_step(static_cast<float>(*wanted), range.step, bounds.min);
  } else if (in.held) {
    const float mouse_x = ImGui::GetIO().MousePos.x;
    // Example: rail 10..110 with the pointer at 60 gives t = 0.5, the middle of the range before
    // snapping.
    const float t =
        std::clamp((mouse_x - rail_left) / std::max(rail_right - rail_left, 1.0f), 0.0f, 1.0f);
    value = round_to_step(bounds.min + t * span, range.step, bounds.min);
  } else if (in.has_focus && !in.disabled) {
    // Arrow keys step the value instead of moving the keyboard focus away.
    const float step = range.step > 0.0f ? range.step : span / 100.0f;
    const bool down = ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_LeftArrow)) ||
                      ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_DownArrow));
    const bool up = ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_RightArrow)) ||
                    ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_UpArrow));
    if (down || up) {
      value = round_to_step(value + (up ? step : -step), range.step, bounds.min);
      // Cancelling the pending move keeps the keyboard focus on the slider.
      ImGui::NavMoveRequestCancel();
    }
  }
  // Clamps whichever source set the value, including the assistive request.
  value = std::clamp(value, bounds.min, bounds.max);
  // A key pressed at the range's edge clamps back to the same value and reports no change.
  const bool changed = value != before;

  const ThemeStyle& style = ui.look().style;
  const WidgetVisuals& v = style.visuals(widget_state(in));
  const Painter painter = ui.painter();
  const float cy = rect.center_y();
  const float rail_half = std::max(radius * 0.5f, 2.0f);
  const Rect rail{{rail_left - rail_half, cy - rail_half},
                  {rail_right + rail_half, cy + rail_half}};
  painter.rect_filled(rail, CornerRadii::all(rail_half), style.inactive.bg_fill);
  // A zero span puts the handle at the left end.
  const float t = span > 0.0f ? std::clamp((value - bounds.min) / span, 0.0f, 1.0f) : 0.0f;
  const float handle_x = rail_left + t * (rail_right - rail_left);
  // The trailing fill runs from the rail's left end to the handle's centre.
  if (style.slider_trailing_fill) {
    painter.rect_filled({rail.min, {handle_x, rail.max.y}}, CornerRadii::all(rail_half),
                        style.selection_fill);
  }
  painter.circle_filled({handle_x, cy}, radius, v.bg_fill);
  painter.circle_stroke({handle_x, cy}, radius, v.bg_stroke);

  AccessNode node;
  node.id = id;
  node.role = AccessRole::Slider;
  node.label = std::string(label);
  node.value = std::string(value_text);
  node.numeric_value = value;
  node.numeric_min = bounds.min;
  node.numeric_max = bounds.max;
  node.bounds = rect;
  node.focusable = true;
  node.focused = in.has_focus;
  ui.publish(std::move(node));
  return changed;
}

void publish_last_item(const UiContext& ui, AccessRole role, std::string_view label,
                       std::string_view value) {
  ImGuiContext& g = *GImGui;
  AccessNode node;
  // Items without an id (0) are published as not focusable and never focused.
  node.id = g.LastItemData.ID;
  node.role = role;
  node.label = std::string(label);
  node.value = std::string(value);
  node.bounds = last_item_rect();
  node.focusable = node.id != 0;
  // Focused only when Dear ImGui's navigation id is this item's.
  node.focused = node.id != 0 && g.NavId == node.id;
  ui.publish(std::move(node));
}

}  // namespace corvane

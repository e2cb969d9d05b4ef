/*
 * Builds the stepper control in a fixed order. stepper_slider_f32 or stepper_slider_mv first fills
 * a StepperLook with the readout, its colour, the four button labels and the unit. It then
 * composes the label, pushes it as an id scope and opens a StepperGroup. Inside that group,
 * label_row draws the label and readout, and control_row draws the button and slider row and
 * applies any change to the caller's value. The group is a local that outlives both rows, so the
 * nodes they publish become its children, and its destructor then closes the layout group and sets
 * the node's bounds.
 */
#include "ui/widgets/stepper_slider.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "core/text_format.h"
#include "ui/theme/type_scale.h"
#include "ui/widgets/focus_ring.h"
#include "ui/widgets/form_widgets.h"
#include "ui/widgets/interaction.h"
#include "ui/widgets/standard_widgets.h"

namespace corvane {
namespace {

// Least room between the label and the readout on one row.
constexpr float kReadoutGap = 12.0f;

// Built fresh each frame by the entry functions. The four button strings are both the drawn labels
// and the button ids inside the label's id scope.
struct StepperLook {
  std::string readout;
  Rgba readout_color;
  std::string minus_big, minus_small, plus_small, plus_big;
  std::string unit;
};

// What a step button is called: the control's label, the direction and the step with
// its unit ("CPU Safe Undervolt Floor, minus 5 mV"); the drawn "-5" says no more.
std::string step_name(std::string_view label, std::string_view drawn, std::string_view unit) {
  // For drawn "-5", label "X" and unit "mV", amount is "5" and the result is "X, minus 5 mV". A
  // leading '+' is dropped the same way, and an empty drawn text reads as "plus" with no amount.
  const bool minus = !drawn.empty() && drawn.front() == '-';
  const std::string_view amount = drawn.empty() ? drawn : drawn.substr(1);
  return format("{}, {} {} {}", label, minus ? "minus" : "plus", amount, unit);
}

// The whole control as one group read by its label and readout; the step buttons and the
// slider are its children. Ends Dear ImGui's layout group with it.
class StepperGroup {
 public:
  // The caller pushes the label as an id scope before this runs, so the "stepper" id is taken
  // inside that scope.
  StepperGroup(const UiContext& ui, std::string_view label, std::string_view readout)
      : ui_(ui), id_(widget_id("stepper")) {
    ImGui::BeginGroup();
    AccessNode node;
    node.id = id_;
    node.role = AccessRole::Group;
    node.label = std::string(label);
    node.value = std::string(readout);
    // Held in an optional so the destructor can end the published scope explicitly, before
    // EndGroup.
    scope_.emplace(ui, std::move(node));
  }
  ~StepperGroup() {
    // The scope is closed first and the layout group second; only after EndGroup does the last
    // item rect cover the whole group, which is what becomes the node's bounds.
    scope_.reset();
    ImGui::EndGroup();
    if (ui_.access && ui_.access->enabled()) {
      const ImVec2 min = ImGui::GetItemRectMin();
      const ImVec2 max = ImGui::GetItemRectMax();
      ui_.access->set_bounds(id_, {{min.x, min.y}, {max.x, max.y}});
    }
  }
  // A copy would end the same group and scope twice.
  StepperGroup(const StepperGroup&) = delete;
  StepperGroup& operator=(const StepperGroup&) = delete;

  AccessId id() const { return id_; }

 private:
  const UiContext& ui_;
  AccessId id_;
  std::optional<PublishedScope> scope_;
};

// The label row: label on the left, readout right-aligned; when the two would meet, the
// readout takes a row of its own under the label, still right-aligned. The readout is read
// as the group's child (the group itself is read by the label).
void label_row(const UiContext& ui, AccessId group, std::string_view label,
               const StepperLook& look) {
  const ThemePalette& p = ui.look().palette;
  const Painter painter = ui.painter();
  const TextStyle label_style = proportional(type_scale::kLabel);
  const TextStyle readout_style = mono(type_scale::kReadout);
  const Vec2 label_size = painter.text_size(label, label_style);
  const Vec2 readout_size = painter.text_size(look.readout, readout_style);
  // Clamped to at least 1 so that a zero or negative available width still gives a usable row.
  const float width = std::max(available_width(), 1.0f);
  // Label 150, gap 12 and readout 60 need 222; in a width of 200 the readout moves to a second
  // row.
  const bool apart = label_size.x + kReadoutGap + readout_size.x > width;
  // At least 16 tall even when both fonts are smaller; a split row is twice this height.
  const float row_height = std::max({label_size.y, readout_size.y, 16.0f});
  const Rect row = allocate_rect({width, apart ? 2.0f * row_height : row_height});
  const float label_y = row.min.y + row_height * 0.5f;
  painter.text({row.min.x, label_y}, Anchor::LeftCenter, label, label_style,
               opaque(p.text_primary));
  const Vec2 readout_at{row.max.x, apart ? label_y + row_height : label_y};
  painter.text(readout_at, Anchor::RightCenter, look.readout, readout_style, look.readout_color);
  // The readout is published under the group with the same box it was drawn in.
  publish_value_text(
      ui, group, 1, look.readout,
      painter.text_box(readout_at, Anchor::RightCenter, look.readout, readout_style));
}

// The control row; returns the button delta clicked (0 for none) and whether the slider
// moved the value.
template <class T>
bool control_row(const UiContext& ui, std::string_view label, T& value,
                 const limits::SteppedRange<T>& steps, const StepperLook& look) {
  const T min = steps.range.min;
  const T max = steps.range.max;
  const T big_step = steps.big_step;
  const T small_step = steps.step;
  bool changed = false;
  // The drawn text serves as the button's id, and the spoken name comes from step_name. The name
  // string outlives the call because options.name only views it.
  auto button = [&](const std::string& text) {
    ButtonOptions options;
    const std::string name = step_name(label, text, look.unit);
    options.name = name;
    return ui_button(ui, text, options);
  };
  // Each step goes through step_value, so it is clamped to [min, max]. SameLine keeps the next
  // element on this row.
  auto step_button = [&](const std::string& text, T delta) {
    if (button(text)) {
      value = step_value(value, delta, min, max);
      changed = true;  // also at a bound, where the value stays the same
    }
    ImGui::SameLine();
  };
  step_button(look.minus_big, static_cast<T>(-big_step));
  step_button(look.minus_small, static_cast<T>(-small_step));

  const float height = ImGui::GetFrameHeight();
  // With 300 available the cell is 210 wide; with 150 available it is the 110 minimum.
  const Rect cell = allocate_rect({stepper_slider_width(available_width()), height});
  // The slider always works in float; its range is the same SteppedRange cast to float.
  float slider_value = static_cast<float>(value);
  Interaction state;
  const bool moved = slider_in_rect(ui, cell, widget_id("slider"), slider_value,
                                    steps.template as<float>(), label, look.readout, &state);
  if (moved) {
    if constexpr (std::is_integral_v<T>) {
      // Integer values round to the nearest whole number, so a slider value of 12.6 gives 13.
      value = static_cast<T>(std::lround(slider_value));
    } else {
      value = slider_value;
    }
    changed = true;
  }
  // The slider reports focus in state, and the ring is painted here around its cell, never while
  // disabled.
  if (!state.disabled && ui.look().shows_ring(state.focus_visible))
    paint_focus_ring(ui.painter(), cell, ui.look());
  ImGui::SameLine();
  step_button(look.plus_small, small_step);
  // There is no SameLine after the last button, so the row ends here.
  if (button(look.plus_big)) {
    value = step_value(value, big_step, min, max);
    changed = true;
  }
  return changed;
}

}  // namespace

float step_value(float value, float delta, float min, float max) {
  return std::clamp(value + delta, min, max);
}

std::int32_t step_value(std::int32_t value, std::int32_t delta, std::int32_t min,
                        std::int32_t max) {
  // The sum is taken in 64 bits so it cannot overflow before the clamp; INT32_MAX plus 5 clamps to
  // max.
  const std::int64_t sum = static_cast<std::int64_t>(value) + delta;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, min, max));
}

float stepper_slider_width(float available) {
  return std::max(available - kStepperButtonsReserve, kStepperSliderMinWidth);
}

std::string range_text(limits::Range<float> range, std::string_view unit) {
  return format("{:.0f}..={:.0f}{}{}", range.min, range.max, unit == "%" ? "" : " ", unit);
}

std::string range_text(limits::Range<std::int32_t> range, std::string_view unit) {
  return format("{}..={}{}{}", range.min, range.max, unit == "%" ? "" : " ", unit);
}

// With No the label is returned unchanged and the range text is ignored.
std::string stepper_label(std::string_view label, std::string_view range, RangeInLabel shown) {
  if (shown == RangeInLabel::No) return std::string(label);
  return format("{} ({})", label, range);
}

bool stepper_slider_f32(const UiContext& ui, std::string_view label, float& value,
                        const limits::SteppedRange<float>& steps, std::string_view unit,
                        RangeInLabel range_in_label) {
  StepperLook look;
  // The readout shows whole units only, so a fractional value is displayed rounded.
  look.readout = format("{:.0f} {}", value, unit);
  look.readout_color = opaque(ui.look().palette.accent_secondary);
  look.minus_big = format("-{:.0f}", steps.big_step);
  look.minus_small = format("-{:.0f}", steps.step);
  look.plus_small = format("+{:.0f}", steps.step);
  look.plus_big = format("+{:.0f}", steps.big_step);

  look.unit = std::string(unit);

  const std::string text = stepper_label(label, range_text(steps.range, unit), range_in_label);
  // The label is the id scope, so steppers with equal button texts ("-5") still get distinct
  // button, group and slider ids, provided their labels differ.
  ImGui::PushID(text.data(), text.data() + text.size());
  // Constructed before the rows so they publish inside it. It is destroyed on return, after PopID,
  // which closes the group.
  const StepperGroup group(ui, text, look.readout);
  label_row(ui, group.id(), text, look);
  const bool changed = control_row<float>(ui, text, value, steps, look);
  ImGui::PopID();
  return changed;
}

bool stepper_slider_mv(const UiContext& ui, std::string_view label, std::int32_t& value,
                       const limits::SteppedRange<std::int32_t>& steps,
                       RangeInLabel range_in_label) {
  constexpr std::string_view kUnit = "mV";
  StepperLook look;
  look.readout = format("{} {}", value, kUnit);
  // Millivolt readouts use the voltage-offset colour rather than the secondary accent.
  look.readout_color = opaque(ui.look().palette.voltage_offset_color);
  look.minus_big = format("-{}", steps.big_step);
  look.minus_small = format("-{}", steps.step);
  look.plus_small = format("+{}", steps.step);
  look.plus_big = format("+{}", steps.big_step);

  look.unit = std::string(kUnit);

  const std::string text = stepper_label(label, range_text(steps.range, kUnit), range_in_label);
  ImGui::PushID(text.data(), text.data() + text.size());
  const StepperGroup group(ui, text, look.readout);
  label_row(ui, group.id(), text, look);
  const bool changed = control_row<std::int32_t>(ui, text, value, steps, look);
  ImGui::PopID();
  return changed;
}

}  // namespace corvane

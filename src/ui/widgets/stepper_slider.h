#pragma once
// The compound control of the Control view: a label with a live readout above a row of
// step buttons (-big, -small, slider, +small, +big) over a named range of config/limits.h.
// Each reports whether the user changed the value in this frame; the caller clamps and
// stores the configuration.

#include <cstdint>
#include <string>
#include <string_view>

#include "config/limits.h"
#include "ui/widgets/ui_context.h"

namespace corvane {

// value -/+ step, kept within [min, max]. Preconditions: min <= max, no NaN.
float step_value(float value, float delta, float min, float max);
std::int32_t step_value(std::int32_t value, std::int32_t delta, std::int32_t min, std::int32_t max);

inline constexpr float kStepperButtonsReserve = 90.0f;  // room left for the four step buttons
inline constexpr float kStepperSliderMinWidth = 110.0f;

// The slider's cell width for the width left after the two minus buttons.
float stepper_slider_width(float available);

// Whether the label names the range after it, as in "CPU Safe Undervolt Floor (-150..=0 mV)".
enum class RangeInLabel : bool { No, Yes };

// "-150..=0 mV", "45..=100%": the bounds without decimals, then the unit (a percent sign
// right after the number, any other unit after a space).
std::string range_text(limits::Range<float> range, std::string_view unit);
std::string range_text(limits::Range<std::int32_t> range, std::string_view unit);

// The label as drawn and read: `label`, and with RangeInLabel::Yes " (<range_text>)".
std::string stepper_label(std::string_view label, std::string_view range, RangeInLabel shown);

// The small step moves the slider and the inner buttons, the big step the outer ones.
bool stepper_slider_f32(const UiContext& ui, std::string_view label, float& value,
                        const limits::SteppedRange<float>& steps, std::string_view unit,
                        RangeInLabel range_in_label = RangeInLabel::No);

// Millivolts: the unit is "mV".
bool stepper_slider_mv(const UiContext& ui, std::string_view label, std::int32_t& value,
                       const limits::SteppedRange<std::int32_t>& steps,
                       RangeInLabel range_in_label = RangeInLabel::No);

}  // namespace corvane

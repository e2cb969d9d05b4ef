#pragma once
// The compound control of the Control view: a label with a live readout above a row of
// step buttons (-big, -1, slider, +1, +big). Each reports whether the user changed the
// value in this frame; the caller clamps and stores the configuration.

#include <cstdint>
#include <string_view>

#include "ui/widgets/ui_context.h"

namespace corvane {

// value -/+ step, kept within [min, max]. Preconditions: min <= max, no NaN.
float step_value(float value, float delta, float min, float max);
std::int32_t step_value(std::int32_t value, std::int32_t delta, std::int32_t min, std::int32_t max);

inline constexpr float kStepperButtonsReserve = 90.0f;  // room left for the four step buttons
inline constexpr float kStepperSliderMinWidth = 110.0f;

// The slider's cell width for the width left after the two minus buttons.
float stepper_slider_width(float available);

bool stepper_slider_f32(const UiContext& ui, std::string_view label, float& value, float min,
                        float max, std::string_view unit, float big_step);

bool stepper_slider_mv(const UiContext& ui, std::string_view label, std::int32_t& value,
                       std::int32_t min, std::int32_t max);

}  // namespace corvane

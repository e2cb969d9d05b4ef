#pragma once
// Every range a setting or a decision is held to, named once. The configuration's clamp,
// the controller, the daemon's commands, the hardware layer and the window all use these
// names, so that a bound is written in one place.

#include <algorithm>
#include <cstdint>

#include "core/numeric.h"

namespace corvane::limits {

template <class T>
using Range = num::Range<T>;

// A range as an edit control moves over it: the bounds, the move of one arrow key or
// small step button, and the move of one big step button.
template <class T>
struct SteppedRange {
  Range<T> range;
  T step{};      // 0: the control moves continuously
  T big_step{};  // 0: the control has no big steps

  // The same steps from another lower bound (a range whose floor is itself a setting).
  constexpr SteppedRange from(T min) const { return {{min, range.max}, step, big_step}; }
  // The same range in another number type (a slider works on floats).
  template <class U>
  constexpr SteppedRange<U> as() const {
    return {{static_cast<U>(range.min), static_cast<U>(range.max)},
            static_cast<U>(step),
            static_cast<U>(big_step)};
  }
};

// A range of fractions as a control shows it, in percent.
constexpr Range<float> in_percent(Range<float> fraction) {
  return {fraction.min * 100.0f, fraction.max * 100.0f};
}

// The wait of the daemon's control loop between two cycles.
inline constexpr Range<std::uint64_t> kPollIntervalMs{500, 5000};
// How long after boot the controller holds back from writing.
inline constexpr Range<std::uint64_t> kBootGraceSeconds{5, 60};

// The temperature the controller steers each domain towards.
inline constexpr Range<float> kTargetCpuTempC{65.0f, 92.0f};
inline constexpr Range<float> kTargetGpuTempC{60.0f, 86.0f};

// A clock cap in percent of the maximum clock; the lower bound is the hardest cap the
// program ever writes.
inline constexpr Range<float> kClockCapPct{45.0f, 100.0f};

// A voltage offset, and so a safety floor: never positive, never deeper than -150 mV.
inline constexpr Range<std::int32_t> kOffsetMv{-150, 0};

// The CPU temperature limit handed to the CPU's firmware (ryzenadj's Tctl), in °C.
inline constexpr Range<std::uint32_t> kTctlTempC{65, 95};

// The window's zoom factor for the configured UI scale.
inline constexpr Range<float> kUiScale{0.85f, 1.5f};

// The diagonal stripe pattern.
inline constexpr Range<float> kPatternAngleDeg{15.0f, 75.0f};
inline constexpr Range<float> kPatternSpacingPx{6.0f, 48.0f};
inline constexpr Range<float> kPatternStrokeWidth{0.5f, 6.0f};
inline constexpr Range<float> kPatternOpacity{0.0f, 0.45f};

// How the window's controls move over these ranges.
inline constexpr SteppedRange<std::int32_t> kOffsetMvSteps{kOffsetMv, 1, 5};
inline constexpr SteppedRange<float> kClockCapPctSteps{kClockCapPct, 1.0f, 5.0f};
inline constexpr SteppedRange<float> kTargetCpuTempCSteps{kTargetCpuTempC, 1.0f, 3.0f};
inline constexpr SteppedRange<float> kTargetGpuTempCSteps{kTargetGpuTempC, 1.0f, 3.0f};
inline constexpr SteppedRange<std::uint64_t> kPollIntervalMsSteps{kPollIntervalMs, 100};
inline constexpr SteppedRange<std::uint64_t> kBootGraceSecondsSteps{kBootGraceSeconds, 1};
inline constexpr SteppedRange<float> kPatternAngleDegSteps{kPatternAngleDeg};
inline constexpr SteppedRange<float> kPatternSpacingPxSteps{kPatternSpacingPx};
inline constexpr SteppedRange<float> kPatternStrokeWidthSteps{kPatternStrokeWidth};
inline constexpr SteppedRange<float> kPatternOpacityPercentSteps{in_percent(kPatternOpacity)};
inline constexpr SteppedRange<float> kUiScalePercentSteps{in_percent(kUiScale), 5.0f};

// The poll interval as the loop uses it, whether it came from the file or a command.
inline std::uint64_t clamp_poll_interval_ms(std::uint64_t ms) { return kPollIntervalMs.clamp(ms); }

// A voltage offset or floor held to -150..0 mV, from any integer width.
inline std::int32_t clamp_offset_mv(std::int64_t mv) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(mv, kOffsetMv.min, kOffsetMv.max));
}

}  // namespace corvane::limits

#pragma once
// The numeric rules shared by the controller and everything that turns its numbers into
// settings, so that all of them treat NaN, infinities, rounding and saturation alike.
//
// - `clamp` lets NaN through unchanged: each caller decides what a missing number means
//   (the fallback is part of the rule it implements), instead of a silent bound.
// - `max_num` / `min_num` ignore a NaN operand (IEEE maxNum/minNum), unlike std::max,
//   whose result depends on the argument order.
// - Rounding is half away from zero and saturates to the target integer's range; NaN
//   rounds to 0.
// Single precision stays single precision: no helper widens silently.

#include <cmath>
#include <cstdint>
#include <limits>

namespace corvane::num {

// A closed range lo..hi of values (a setting's bounds, a cap's range).
template <class T>
struct Range {
  T min;
  T max;

  // The value held to the range (as std::clamp: a NaN passes through unchanged).
  constexpr T clamp(T value) const { return value < min ? min : max < value ? max : value; }
};

inline bool is_finite(float x) { return std::isfinite(x); }
inline bool is_finite(double x) { return std::isfinite(x); }

// x limited to lo..hi; NaN stays NaN.
inline float clamp(float x, float lo, float hi) {
  if (std::isnan(x)) return x;
  if (x < lo) return lo;
  if (x > hi) return hi;
  return x;
}

// x limited to lo..hi; NaN becomes the fallback.
inline float clamp_or(float x, float lo, float hi, float fallback) {
  return std::isnan(x) ? fallback : clamp(x, lo, hi);
}

inline float clamp(float x, Range<float> range) { return clamp(x, range.min, range.max); }
inline float clamp_or(float x, Range<float> range, float fallback) {
  return clamp_or(x, range.min, range.max, fallback);
}

// x when finite, otherwise the fallback (neutralises NaN and both infinities).
inline float finite_or(float x, float fallback) { return std::isfinite(x) ? x : fallback; }

inline float max_num(float a, float b) {
  if (std::isnan(a)) return b;
  if (std::isnan(b)) return a;
  return a < b ? b : a;
}

inline float min_num(float a, float b) {
  if (std::isnan(a)) return b;
  if (std::isnan(b)) return a;
  return b < a ? b : a;
}

inline std::int32_t clamp_i32(std::int64_t x, std::int32_t lo, std::int32_t hi) {
  if (x < lo) return lo;
  if (x > hi) return hi;
  return static_cast<std::int32_t>(x);
}

// Nearest integer of a float, halves away from zero, for |x| < 2^62. Done without the C
// runtime's round(): the MinGW/Windows one rounds 0.49999997 up to 1.
inline std::int64_t round_half_away(float x) {
  const std::int64_t whole = static_cast<std::int64_t>(x);  // toward zero, exact
  const float fraction = x - static_cast<float>(whole);     // exact: both are floats
  if (fraction >= 0.5f) return whole + 1;
  if (fraction <= -0.5f) return whole - 1;
  return whole;
}

// Nearest integer, halves away from zero, held in the signed 32-bit range; NaN gives 0.
inline std::int32_t round_i32(float x) {
  if (std::isnan(x)) return 0;
  // 2^31 is exactly representable; every float below it converts without overflow.
  if (x >= 2147483648.0f) return std::numeric_limits<std::int32_t>::max();
  if (x <= -2147483648.0f) return std::numeric_limits<std::int32_t>::min();
  return clamp_i32(round_half_away(x), std::numeric_limits<std::int32_t>::min(),
                   std::numeric_limits<std::int32_t>::max());
}

// Nearest integer, halves away from zero, held in 0 .. 2^32-1; NaN gives 0.
inline std::uint32_t round_u32(float x) {
  if (std::isnan(x) || x <= 0.0f) return 0;
  if (x >= 4294967296.0f) return std::numeric_limits<std::uint32_t>::max();
  const std::int64_t r = round_half_away(x);
  return r >= 4294967295LL ? std::numeric_limits<std::uint32_t>::max()
                           : static_cast<std::uint32_t>(r);
}

inline std::uint32_t saturating_inc(std::uint32_t x) {
  return x == std::numeric_limits<std::uint32_t>::max() ? x : x + 1;
}

inline std::uint64_t saturating_inc(std::uint64_t x) {
  return x == std::numeric_limits<std::uint64_t>::max() ? x : x + 1;
}

// 1 - e^(-dt / tau): the weight of an exponential moving average over real time.
// The exponential is taken in double and rounded once to single precision, so the
// weight does not depend on the C runtime's single-precision exp (glibc and the MinGW
// runtime differ there in the last bit).
inline float smoothing_weight(float dt_s, float tau_s) {
  return static_cast<float>(1.0 -
                            std::exp(-static_cast<double>(dt_s) / static_cast<double>(tau_s)));
}

}  // namespace corvane::num

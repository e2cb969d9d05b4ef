#pragma once
// Text formatting for every displayed, logged and persisted text. Format strings are
// compile-time literals only, so outside text (hardware names, tool output, error texts)
// can never act as a format string. Placeholders: "{}" as is, "{:.1f}" one decimal fixed,
// "{:+.1f}" with a sign. Never printf or the C locale: both targets must print alike.

#include <fmt/format.h>

#include <cmath>
#include <iterator>
#include <string>
#include <string_view>
#include <type_traits>

namespace corvane {

namespace format_detail {

// libfmt writes a NaN whose sign bit is set as "-nan"; a NaN has no sign worth showing,
// so every NaN prints "nan". Other values pass through untouched, as the same type.
template <class T>
decltype(auto) without_nan_sign(const T& value) {
  if constexpr (std::is_floating_point_v<T>) {
    return std::isnan(value) ? std::fabs(value) : value;
  } else {
    return (value);
  }
}

}  // namespace format_detail

template <class... Args>
std::string format(fmt::format_string<Args...> pattern, Args&&... args) {
  // The pattern was checked against the arguments' types when it was built; the values
  // handed on keep those types.
  return fmt::vformat(fmt::string_view(pattern),
                      fmt::make_format_args(format_detail::without_nan_sign(args)...));
}

// "true" / "false", as the event and log texts write booleans.
inline std::string_view bool_text(bool value) { return value ? "true" : "false"; }

}  // namespace corvane

namespace corvane {

// Formats into an existing string, reusing its capacity: a text rebuilt every control
// cycle into a reserved string costs no allocation.
template <class... Args>
void format_into(std::string& out, fmt::format_string<Args...> pattern, Args&&... args) {
  out.clear();
  fmt::vformat_to(std::back_inserter(out), fmt::string_view(pattern),
                  fmt::make_format_args(format_detail::without_nan_sign(args)...));
}

}  // namespace corvane

#pragma once
// Text formatting for every displayed, logged and persisted text. Format strings are
// compile-time literals only, so outside text (hardware names, tool output, error texts)
// can never act as a format string. Placeholders: "{}" as is, "{:.1f}" one decimal fixed,
// "{:+.1f}" with a sign. Never printf or the C locale: both targets must print alike.

#include <fmt/format.h>

#include <iterator>
#include <string>
#include <string_view>

namespace corvane {

template <class... Args>
std::string format(fmt::format_string<Args...> pattern, Args&&... args) {
  return fmt::format(pattern, std::forward<Args>(args)...);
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
  fmt::format_to(std::back_inserter(out), pattern, std::forward<Args>(args)...);
}

}  // namespace corvane

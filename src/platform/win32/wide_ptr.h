#pragma once
// The NUL-terminated UTF-16 of to_wide as Win32 calls take it: as a pointer into the
// buffer, or as a std::wstring of its own; and the UTF-16 a Win32 call gives back, as
// the program's UTF-8.

#include <cstddef>
#include <string>
#include <string_view>

#include "core/wide_string.h"

namespace corvane::win32 {

inline const wchar_t* wide_ptr(const WideBuffer& text) {
  return reinterpret_cast<const wchar_t*>(text.data());
}

// The text up to its first NUL, as a Win32 call would read it.
inline std::wstring widen(std::string_view utf8) { return std::wstring(wide_ptr(to_wide(utf8))); }

// `length` units of a Win32 call's text (up to a NUL within them), as from_wide reads them.
inline std::string narrow(const wchar_t* text, std::size_t length) {
  return from_wide(reinterpret_cast<const char16_t*>(text), length);
}

}  // namespace corvane::win32

#pragma once
// The NUL-terminated UTF-16 of to_wide as Win32 calls take it: as a pointer into the
// buffer, or as a std::wstring of its own.

#include <string>
#include <string_view>

#include "core/wide_string.h"

namespace corvane::win32 {

inline const wchar_t* wide_ptr(const WideBuffer& text) {
  return reinterpret_cast<const wchar_t*>(text.data());
}

// The text up to its first NUL, as a Win32 call would read it.
inline std::wstring widen(std::string_view utf8) { return std::wstring(wide_ptr(to_wide(utf8))); }

}  // namespace corvane::win32

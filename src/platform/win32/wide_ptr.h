#pragma once
// The NUL-terminated UTF-16 of to_wide as the pointer Win32 calls take.

#include "core/wide_string.h"

namespace corvane::win32 {

inline const wchar_t* wide_ptr(const WideBuffer& text) {
  return reinterpret_cast<const wchar_t*>(text.data());
}

}  // namespace corvane::win32

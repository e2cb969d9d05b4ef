#pragma once
// The system's text for a Win32 error code, as shown in error messages:
// "<system message> (os error <code>)".

#include <windows.h>

#include <string>

namespace corvane::win32 {

std::string error_text(DWORD code);
inline std::string last_error_text() { return error_text(GetLastError()); }

}  // namespace corvane::win32

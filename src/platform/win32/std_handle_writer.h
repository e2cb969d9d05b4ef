#pragma once
// Writes text to one of the process's standard handles. When the handle is a real
// console the text goes through WriteConsoleW (so non-ASCII text shows correctly);
// otherwise (a pipe, a file, Wine from a Linux shell) the UTF-8 bytes are written as
// they are. A missing handle writes nothing.

#include <windows.h>

#include <string_view>

namespace corvane {

// `which` is STD_OUTPUT_HANDLE or STD_ERROR_HANDLE.
void write_std_handle(DWORD which, std::string_view text);

}  // namespace corvane

#include "startup/win32/std_console.h"

#include <windows.h>

#include "core/wide_string.h"

namespace corvane {
namespace {

void write_to(DWORD which, std::string_view text) {
  HANDLE handle = GetStdHandle(which);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return;
  DWORD mode = 0;
  if (GetConsoleMode(handle, &mode)) {
    const WideBuffer wide = to_wide(text);
    DWORD written = 0;
    if (WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size() - 1), &written,
                      nullptr)) {
      return;
    }
  }
  while (!text.empty()) {
    DWORD written = 0;
    if (!WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) ||
        written == 0) {
      return;
    }
    text.remove_prefix(written);
  }
}

}  // namespace

void StdConsole::out(std::string_view text) { write_to(STD_OUTPUT_HANDLE, text); }
void StdConsole::err(std::string_view text) { write_to(STD_ERROR_HANDLE, text); }

}  // namespace corvane

/*
 * Writes UTF-8 text to a standard handle: as UTF-16 through WriteConsoleW on a console, and
 * otherwise as raw bytes through WriteFile.
 */
#include "platform/win32/std_handle_writer.h"

#include "core/wide_string.h"

namespace corvane {

void write_std_handle(DWORD which, std::string_view text) {
  HANDLE handle = GetStdHandle(which);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return;
  DWORD mode = 0;
  // GetConsoleMode succeeds only on a console handle, which is how a console is told from a pipe
  // or a file.
  if (GetConsoleMode(handle, &mode)) {
    const WideBuffer wide = to_wide(text);
    DWORD written = 0;
    // size() - 1 leaves out the terminating NUL that to_wide's buffer carries.
    if (WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size() - 1), &written,
                      nullptr)) {
      // If the console write fails, the code falls through and writes the bytes with WriteFile
      // instead.
      return;
    }
  }
  while (!text.empty()) {
    DWORD written = 0;
    if (!WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) ||
        written == 0) {
      return;
    }
    // Partial writes loop over what is left; a write of zero bytes stops the loop so that it
    // cannot spin.
    text.remove_prefix(written);
  }
}

}  // namespace corvane

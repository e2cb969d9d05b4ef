/*
 * Whole-buffer reads and writes, and the final-path lookup, over a handle that is already open;
 * each failure becomes an Error carrying the system's text.
 */
#include "platform/win32/handle_io.h"

#include <algorithm>
#include <vector>

#include "core/wide_string.h"
#include "platform/link_refusal.h"
#include "platform/win32/win32_error.h"

namespace corvane::win32 {

Status write_all(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    // WriteFile takes a DWORD count, so each call writes at most 1 GiB and larger buffers take
    // several passes of the loop.
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
    DWORD written = 0;
    if (!WriteFile(file, bytes.data(), chunk, &written, nullptr))
      return make_error(last_error_text());
    if (written == 0) return make_error(error_text(ERROR_WRITE_FAULT));
    bytes.remove_prefix(written);
  }
  return ok_status();
}

Result<std::string> read_all(HANDLE file) {
  std::string bytes;
  char buffer[65536];
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(file, buffer, sizeof buffer, &got, nullptr)) return make_error(last_error_text());
    // On a synchronous handle, a successful read of zero bytes means end of file.
    if (got == 0) break;
    bytes.append(buffer, got);
  }
  return bytes;
}

Result<std::string> final_path(HANDLE object) {
  std::vector<wchar_t> buffer(MAX_PATH + 1);
  for (int attempt = 0; attempt < 2; ++attempt) {
    const DWORD n =
        GetFinalPathNameByHandleW(object, buffer.data(), static_cast<DWORD>(buffer.size()),
                                  FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (n == 0) return make_error(last_error_text());
    // On success n excludes the terminating NUL; when the buffer is too small, n is the size
    // needed including it, so n below the buffer size means the path fit.
    if (n < buffer.size()) {
      return plain_windows_path(from_wide(reinterpret_cast<const char16_t*>(buffer.data()), n));
    }
    buffer.resize(n + 1);
  }
  return make_error(error_text(ERROR_INSUFFICIENT_BUFFER));
}

}  // namespace corvane::win32

#pragma once
// What the fake programs share: reading an environment variable, UTF-16 to UTF-8, and
// appending a record to a log file that the test reads back. Header-only, so each fake
// stays one self-contained executable.

#include <windows.h>

#include <string>
#include <vector>

namespace fake {

inline std::wstring variable(const std::wstring& name) {
  std::vector<wchar_t> buffer(1 << 16);
  const DWORD n =
      GetEnvironmentVariableW(name.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()));
  if (n == 0 || n >= buffer.size()) return std::wstring();
  return std::wstring(buffer.data(), n);
}

inline std::string utf8(const std::wstring& wide) {
  if (wide.empty()) return std::string();
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), static_cast<int>(wide.size()),
                                    nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), static_cast<int>(wide.size()), out.data(), n,
                      nullptr, nullptr);
  return out;
}

// Appends `text` to the file at `path` (nothing when the path is empty). Opened and closed
// per record so that several runs of a fake can share one log.
inline void append_to(const std::wstring& path, const std::string& text) {
  if (path.empty()) return;
  HANDLE file = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(file);
}

}  // namespace fake

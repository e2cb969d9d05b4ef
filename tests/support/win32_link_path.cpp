#ifdef _WIN32
#include "support/win32_link_path.h"

#include <windows.h>

#include "core/wide_string.h"
#include "platform/win32/wide_ptr.h"

namespace corvane::test {

std::optional<std::string> through_a_link(const std::string& path) {
  using UnixName = char*(CDECL*)(const wchar_t*);
  const auto unix_name = reinterpret_cast<UnixName>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  if (unix_name == nullptr) return std::nullopt;
  char* name = unix_name(win32::wide_ptr(to_wide(path)));
  if (name == nullptr) return std::nullopt;
  std::string out = std::string("Z:\\proc\\self\\root") + name;
  HeapFree(GetProcessHeap(), 0, name);
  for (char& c : out) {
    if (c == '/') c = '\\';
  }
  return out;
}

}  // namespace corvane::test
#endif

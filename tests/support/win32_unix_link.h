#pragma once
// Unix symbolic links made from a Windows test under Wine. Wine cannot make a Windows
// symbolic link or junction itself, but it follows a Unix link as Windows follows one, so
// a Unix link stands in for the link a user plants. Header-only, for every Wine test
// program. Off Wine nothing is made.
#ifdef _WIN32
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "core/wide_string.h"

namespace corvane::test {

// The Unix name Wine gives a Windows path (the last element need not exist); none off
// Wine.
inline std::optional<std::string> wine_unix_name(const std::string& path) {
  using UnixName = char*(CDECL*)(const wchar_t*);
  const auto unix_name = reinterpret_cast<UnixName>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  if (unix_name == nullptr) return std::nullopt;
  char* name = unix_name(reinterpret_cast<const wchar_t*>(to_wide(path).data()));
  if (name == nullptr) return std::nullopt;
  std::string out(name);
  HeapFree(GetProcessHeap(), 0, name);
  return out;
}

// Runs a Unix command without waiting for it (a waiting spawn spins under Wine 8); false
// off Wine or when it could not be started.
inline bool spawn_unix(std::vector<std::string> argv) {
  using Spawn = LONG(CDECL*)(char* const argv[], int wait);
  const auto spawn = reinterpret_cast<Spawn>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "__wine_unix_spawnvp")));
  if (spawn == nullptr) return false;
  std::vector<char*> pointers;
  for (std::string& a : argv) pointers.push_back(a.data());
  pointers.push_back(nullptr);
  return spawn(pointers.data(), 0) == 0;
}

// Whether a directory entry of that name exists (a link whose target is gone included,
// which GetFileAttributesW does not see).
inline bool entry_exists(const std::string& path) {
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileW(reinterpret_cast<const wchar_t*>(to_wide(path).data()), &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  FindClose(search);
  return true;
}

// `link` (a Windows path that did not exist) as a Unix symbolic link to `target` for the
// scope. Removed at its end, before the folder is: a link whose target is gone first
// would keep std::filesystem::remove_all going for ever under Wine.
class UnixSymlink {
 public:
  UnixSymlink(const std::string& target, const std::string& link) : link_(link) {
    const auto from = wine_unix_name(target);
    unix_link_ = wine_unix_name(link);
    if (!from || !unix_link_ || !spawn_unix({"ln", "-s", *from, *unix_link_})) return;
    for (int i = 0; i < 200 && !made_; ++i) {
      made_ = entry_exists(link);
      if (!made_) Sleep(25);
    }
  }
  ~UnixSymlink() {
    if (!made_ || !spawn_unix({"rm", "-f", *unix_link_})) return;
    for (int i = 0; i < 200 && entry_exists(link_); ++i) Sleep(25);
  }
  UnixSymlink(const UnixSymlink&) = delete;
  UnixSymlink& operator=(const UnixSymlink&) = delete;
  // False off Wine or when no link came of it within five seconds.
  bool made() const { return made_; }

 private:
  std::string link_;
  std::optional<std::string> unix_link_;
  bool made_ = false;
};

}  // namespace corvane::test

#endif

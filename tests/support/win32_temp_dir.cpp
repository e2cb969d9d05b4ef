/*
 * Makes a folder under the Windows temp path, named from the process id and a process-wide
 * counter, and deletes it recursively on destruction, using wide-character paths throughout.
 */
#ifdef _WIN32
#include "support/win32_temp_dir.h"

#include <windows.h>

#include <atomic>
#include <filesystem>

#include "core/text_format.h"
#include "core/wide_string.h"
#include "platform/paths.h"

namespace corvane::test {

Win32TempDir::Win32TempDir() {
  // The atomic counter keeps names distinct between instances within one process, and the process
  // id keeps them distinct between processes.
  static std::atomic<int> counter{0};
  wchar_t base[MAX_PATH + 1];
  const DWORD n = GetTempPathW(MAX_PATH + 1, base);
  // n is the length GetTempPathW wrote, without the terminator.
  const std::string temp = from_wide(reinterpret_cast<const char16_t*>(base), n);
  path_ = join_path(temp, format("corvane-test-{}-{}", GetCurrentProcessId(), counter++));
  const WideBuffer wide = to_wide(path_);
  CreateDirectoryW(reinterpret_cast<const wchar_t*>(wide.data()), nullptr);
}

Win32TempDir::~Win32TempDir() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  const WideBuffer wide = to_wide(path_);
  std::filesystem::remove_all(std::filesystem::path(reinterpret_cast<const wchar_t*>(wide.data())),
                              ec);
}

}  // namespace corvane::test
#endif

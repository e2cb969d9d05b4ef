/*
 * Implements Environment on Win32: the executable path through GetModuleFileNameW with a buffer
 * that grows, known folders through the shell, variables through GetEnvironmentVariableW, and the
 * process id. One instance, made on the first call to system_environment, serves every caller.
 */
#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <vector>

#include "platform/win32/wide_ptr.h"
#include "core/wide_string.h"
#include "platform/environment.h"

namespace corvane {
namespace {

const KNOWNFOLDERID& folder_id(KnownFolder folder) {
  switch (folder) {
    case KnownFolder::RoamingAppData: return FOLDERID_RoamingAppData;
    case KnownFolder::LocalAppData: return FOLDERID_LocalAppData;
    case KnownFolder::Desktop: return FOLDERID_Desktop;
    case KnownFolder::Programs: return FOLDERID_Programs;
    case KnownFolder::ProgramFiles: return FOLDERID_ProgramFiles;
  }
  // Reached only for a value outside the listed enumerators.
  return FOLDERID_LocalAppData;
}

class Win32Environment final : public Environment {
 public:
  std::optional<std::string> executable_path() const override {
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
      const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
      if (n == 0) return std::nullopt;
      // A result equal to the buffer size means the path was cut short: with 260 units a 300-unit
      // path returns 260, so the buffer doubles to 520 and the call runs again.
      if (n < buffer.size()) return win32::narrow(buffer.data(), n);
      // Growth stops at 32768 units, and the path is then reported as none.
      if (buffer.size() >= 32768) return std::nullopt;
      buffer.resize(buffer.size() * 2);
    }
  }

  std::optional<std::string> known_folder(KnownFolder folder) const override {
    PWSTR path = nullptr;
    const HRESULT hr = SHGetKnownFolderPath(folder_id(folder), 0, nullptr, &path);
    std::optional<std::string> result;
    if (SUCCEEDED(hr) && path) result = win32::narrow(path, wcslen(path));
    // Called on both paths; CoTaskMemFree accepts a null pointer.
    CoTaskMemFree(path);
    return result;
  }

  // Read through the Win32 API: the C runtime's copy does not see SetEnvironmentVariableW.
  std::optional<std::string> variable(std::string_view name) const override {
    const WideBuffer wide_name = to_wide(name);
    const auto* key = win32::wide_ptr(wide_name);
    // The error is cleared first so that a stale code is not read as not-found.
    SetLastError(ERROR_SUCCESS);
    DWORD needed = GetEnvironmentVariableW(key, nullptr, 0);
    // A zero result without ERROR_ENVVAR_NOT_FOUND is read as a variable that is present but
    // empty.
    if (needed == 0) {
      if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
      return std::string();
    }
    std::vector<wchar_t> buffer(needed);
    const DWORD n = GetEnvironmentVariableW(key, buffer.data(), needed);
    if (n == 0 && GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
    return win32::narrow(buffer.data(), n);
  }

  std::uint32_t process_id() const override { return GetCurrentProcessId(); }
};

}  // namespace

Environment& system_environment() {
  static Win32Environment env;
  return env;
}

}  // namespace corvane

// The values a child's environment is built from, from the system's own records: the
// Windows and system folders from the kernel, the profile folder from the user profile
// service for the process token (the profile list under HKEY_LOCAL_MACHINE), never from
// USERPROFILE or any other variable.

#include "platform/child_environment.h"

#include <windows.h>

#include <vector>

#include "core/wide_string.h"
#include "platform/library_loader.h"
#include "platform/win32/unique_handle.h"

namespace corvane {
namespace {

std::string narrow(const wchar_t* text, std::size_t length) {
  return from_wide(reinterpret_cast<const char16_t*>(text), length);
}

template <class Call>
std::string folder_or(Call call, const char* fallback) {
  wchar_t buffer[MAX_PATH + 1];
  const UINT length = call(buffer, MAX_PATH + 1);
  if (length == 0 || length > MAX_PATH) return fallback;
  return narrow(buffer, length);
}

std::optional<std::string> token_profile_folder() {
  // userenv.dll is no KnownDLL: loaded from System32 only, never imported.
  using GetProfileFolder = BOOL(WINAPI*)(HANDLE, LPWSTR, LPDWORD);
  LibraryLoader& loader = system_library_loader();
  const Result<LibraryHandle> library = loader.load_from_system_folder("userenv.dll");
  if (!library) return std::nullopt;
  std::optional<std::string> out;
  HANDLE raw = nullptr;
  const Result<void*> address = loader.symbol(*library, "GetUserProfileDirectoryW");
  if (address && OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &raw)) {
    const win32::UniqueHandle token(raw);
    const auto get_profile_folder = reinterpret_cast<GetProfileFolder>(*address);
    DWORD size = 0;
    get_profile_folder(token.get(), nullptr, &size);
    std::vector<wchar_t> buffer(size + 1);
    size = static_cast<DWORD>(buffer.size());
    if (get_profile_folder(token.get(), buffer.data(), &size) && buffer[0] != L'\0') {
      out = narrow(buffer.data(), buffer.size());
    }
  }
  loader.unload(*library);
  return out;
}

ChildSystemValues read_system_values() {
  ChildSystemValues values;
  values.windows_folder = folder_or(GetSystemWindowsDirectoryW, "C:\\Windows");
  values.system_folder = folder_or(GetSystemDirectoryW, "C:\\Windows\\System32");
  values.profile_folder = token_profile_folder();
  return values;
}

}  // namespace

ChildSystemValues system_child_values() {
  // None of these changes while the process runs.
  static const ChildSystemValues values = read_system_values();
  return values;
}

}  // namespace corvane

// The values a child's environment is built from, from the system's own records: the
// Windows and system folders from the kernel, the system-only environment from the user
// environment service asked without a token (the machine's variables, never a user's),
// the profile folder from the user profile service for the process token (the profile
// list under HKEY_LOCAL_MACHINE), never from USERPROFILE or any other variable.

#include "platform/child_environment.h"

#include <windows.h>

#include <cwchar>

#include "platform/library_loader.h"
#include "platform/win32/process_token.h"
#include "platform/win32/wide_ptr.h"

namespace corvane {
namespace {

template <class Call>
std::string folder_or(Call call, const char* fallback) {
  wchar_t buffer[MAX_PATH + 1];
  const UINT length = call(buffer, MAX_PATH + 1);
  if (length == 0 || length > MAX_PATH) return fallback;
  return win32::narrow(buffer, length);
}

// CreateEnvironmentBlock with no token: "the returned environment block contains system
// variables only". userenv.dll is no KnownDLL: looked up in System32 only, never imported.
std::vector<EnvironmentVariable> read_system_variables() {
  using CreateBlock = BOOL(WINAPI*)(LPVOID*, HANDLE, BOOL);
  using DestroyBlock = BOOL(WINAPI*)(LPVOID);
  std::vector<EnvironmentVariable> out;
  LibraryLoader& loader = system_library_loader();
  const auto library = loader.load_from_system_folder("userenv.dll");
  if (!library) return out;
  const auto create = loader.symbol(*library, "CreateEnvironmentBlock");
  const auto destroy = loader.symbol(*library, "DestroyEnvironmentBlock");
  void* block = nullptr;
  if (create && destroy && reinterpret_cast<CreateBlock>(*create)(&block, nullptr, FALSE) &&
      block) {
    for (const wchar_t* entry = static_cast<const wchar_t*>(block); *entry;
         entry += std::wcslen(entry) + 1) {
      if (auto variable = split_environment_entry(win32::narrow(entry, std::wcslen(entry)))) {
        out.push_back(std::move(*variable));
      }
    }
    reinterpret_cast<DestroyBlock> (*destroy)(block);
  }
  loader.unload(*library);
  return out;
}

}  // namespace

ChildSystemValues system_child_values() {
  // Read at each call: an administrator may change the machine's variables while the
  // program runs. The profile folder is the token's, read once (process_token.h).
  ChildSystemValues values;
  values.windows_folder = folder_or(GetSystemWindowsDirectoryW, "C:\\Windows");
  values.system_folder = folder_or(GetSystemDirectoryW, "C:\\Windows\\System32");
  values.profile_folder = win32::token_profile_folder();
  values.system_variables = read_system_variables();
  return values;
}

}  // namespace corvane

// The values a child's environment is built from, from the system's own records: the
// Windows and system folders from the kernel, the profile folder from the user profile
// service for the process token (the profile list under HKEY_LOCAL_MACHINE), never from
// USERPROFILE or any other variable.

#include "platform/child_environment.h"

#include <windows.h>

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

ChildSystemValues read_system_values() {
  ChildSystemValues values;
  values.windows_folder = folder_or(GetSystemWindowsDirectoryW, "C:\\Windows");
  values.system_folder = folder_or(GetSystemDirectoryW, "C:\\Windows\\System32");
  values.profile_folder = win32::token_profile_folder();
  return values;
}

}  // namespace

ChildSystemValues system_child_values() {
  // None of these changes while the process runs.
  static const ChildSystemValues values = read_system_values();
  return values;
}

}  // namespace corvane

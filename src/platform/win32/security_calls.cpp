/*
 * The default SecurityCalls answers each question through the real system: token queries come from
 * process_token, access lists from win32_object_security, and creation from plain CreateFileW and
 * CreateDirectoryW. Subclasses override these methods to answer in their own way.
 */
#include "platform/win32/security_calls.h"

#include "platform/win32/process_token.h"
#include "platform/win32/win32_object_security.h"

namespace corvane::win32 {

std::optional<std::string> SecurityCalls::user_sid() { return token_user_sid(); }

std::optional<std::string> SecurityCalls::profile_folder() { return token_profile_folder(); }

std::optional<std::string> SecurityCalls::owner_of(HANDLE object) { return owner_sid_of(object); }

FolderAccessList SecurityCalls::access_of(HANDLE object) {
  // The virtual user_sid is used here, so a subclass's answer for the user also shapes the access
  // list.
  return access_list_of(object, user_sid());
}

HANDLE SecurityCalls::create_file(const wchar_t* name, DWORD access, DWORD share,
                                  SECURITY_ATTRIBUTES* attributes, DWORD disposition, DWORD flags) {
  // No template file is passed.
  return CreateFileW(name, access, share, attributes, disposition, flags, nullptr);
}

bool SecurityCalls::create_folder(const wchar_t* name, SECURITY_ATTRIBUTES* attributes) {
  return CreateDirectoryW(name, attributes) != 0;
}

SecurityCalls& system_security_calls() {
  // One shared instance, created on first use.
  static SecurityCalls calls;
  return calls;
}

}  // namespace corvane::win32

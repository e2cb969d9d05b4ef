#pragma once
// The calls by which the elevated file system learns whose a folder is and who may write
// into it, and by which it makes a file or folder with a security descriptor. They are a
// seam because Wine keeps no security descriptors (every object shows as the user's,
// whatever its creation asked for): the tests under Wine record what the creations
// receive and answer the questions themselves.

#include <windows.h>

#include <optional>
#include <string>

#include "platform/folder_writers.h"

namespace corvane::win32 {

class SecurityCalls {
 public:
  virtual ~SecurityCalls() = default;

  // The token's user as SID text and that user's profile folder (process_token.h).
  virtual std::optional<std::string> user_sid();
  virtual std::optional<std::string> profile_folder();
  // The owner (SID text) and the access list of an object opened with READ_CONTROL.
  virtual std::optional<std::string> owner_of(HANDLE object);
  virtual FolderAccessList access_of(HANDLE object);
  // CreateFileW of a new file and CreateDirectoryW.
  virtual HANDLE create_file(const wchar_t* name, DWORD access, DWORD share,
                             SECURITY_ATTRIBUTES* attributes, DWORD disposition, DWORD flags);
  virtual bool create_folder(const wchar_t* name, SECURITY_ATTRIBUTES* attributes);
};

// The calls as the system answers them.
SecurityCalls& system_security_calls();

}  // namespace corvane::win32

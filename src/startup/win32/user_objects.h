#pragma once
// The program's named kernel objects belong to the user who runs it. Each is made owned
// by that user, who alone may open it, and an object found already in place is used only
// when its owner is that user: an object another user made first (to hold the hardware
// lock, or to be signalled in place of ours) is told apart and never taken for ours.
//
// The owner is set explicitly, so that an elevated copy of the program (whose objects
// would otherwise be owned by the Administrators group) makes objects its plain copy
// recognises.

#include <windows.h>

#include <string>
#include <variant>

#include "platform/win32/unique_handle.h"

namespace corvane::win32 {

// The security of a new named object: owner and only trustee the current user. Without
// the user's identity (the token cannot be read) the objects get default security.
class UserObjectSecurity {
 public:
  UserObjectSecurity();
  ~UserObjectSecurity();
  UserObjectSecurity(const UserObjectSecurity&) = delete;
  UserObjectSecurity& operator=(const UserObjectSecurity&) = delete;

  SECURITY_ATTRIBUTES* attributes() { return descriptor_ ? &attributes_ : nullptr; }

 private:
  PSECURITY_DESCRIPTOR descriptor_ = nullptr;
  SECURITY_ATTRIBUTES attributes_{};
};

// The current user's SID as text ("S-1-5-21-..."); empty when the token cannot be read.
std::wstring current_user_sid_text();

// Whether the object's owner is the current user; false when it cannot be read.
bool owned_by_current_user(HANDLE object);

// What creating a named object found.
struct CreatedObject {
  UniqueHandle handle;
  bool existed = false;  // it was in place already (and is this user's)
};
struct ForeignObject {};  // in place, made by another user (or not openable by us)

using NamedObject = std::variant<CreatedObject, ForeignObject, DWORD /* error */>;

// CreateMutexW (not owned) / CreateEventW with the user's security, then the owner check
// of an object that was in place.
NamedObject create_user_mutex(const wchar_t* name);
NamedObject create_user_event(const wchar_t* name, bool manual_reset);

// Opens an existing event of this user to signal and wait on it; none when it is missing,
// not openable or not this user's.
UniqueHandle open_user_event(const wchar_t* name);

}  // namespace corvane::win32

#pragma once
// The program's named kernel objects belong to the user who runs it. Each is made owned
// by that user, who alone may open it, and an object found already in place is used only
// when its owner is that user: an object another user made first (to hold the hardware
// lock, or to be signalled in place of ours) is told apart and never taken for ours.
//
// The owner is set explicitly, so that an elevated copy of the program (whose objects
// would otherwise be owned by the Administrators group) makes objects its plain copy
// recognises. Objects of ObjectTrust::Elevated (named_object_trust.h) are labelled High as
// well, and one found in place is taken only when it bears that label.

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "platform/win32/unique_handle.h"
#include "startup/named_object_trust.h"

namespace corvane::win32 {

// The security of a new named object: owner and only trustee the current user, labelled
// High for ObjectTrust::Elevated. Without the user's identity (the token cannot be read)
// a User object gets default security and an Elevated one the label alone.
class UserObjectSecurity {
 public:
  explicit UserObjectSecurity(ObjectTrust trust = ObjectTrust::User);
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

// The owner and mandatory label of an object (a handle with READ_CONTROL access); none
// when they cannot be read.
std::optional<FoundObject> found_object_of(HANDLE object);

// Whether an object found in place is taken for the user's own (found_object_accepted);
// false when its security cannot be read.
bool accepted_as_own(HANDLE object, ObjectTrust trust);

// What creating a named object found.
struct CreatedObject {
  UniqueHandle handle;
  bool existed = false;  // it was in place already (and is this user's)
};
struct ForeignObject {};  // in place, made by another user (or not openable by us)

using NamedObject = std::variant<CreatedObject, ForeignObject, DWORD /* error */>;

// CreateMutexW (not owned) / CreateEventW with the user's security, then the check of an
// object that was in place (accepted_as_own).
NamedObject create_user_mutex(const wchar_t* name);
NamedObject create_user_event(const wchar_t* name, bool manual_reset,
                              ObjectTrust trust = ObjectTrust::User);

// Opens an existing event of this user to signal and wait on it; none when it is missing,
// not openable or not taken for the user's own.
UniqueHandle open_user_event(const wchar_t* name, ObjectTrust trust = ObjectTrust::User);

// The private-namespace functions of kernel32, looked up at run time (Wine has none of
// them but CreateBoundaryDescriptorW, and MinGW may declare some of them not at all).
// Tests give their own to see what a boundary and a namespace are made with.
struct NamespaceApi {
  HANDLE(WINAPI* create_boundary)(LPCWSTR, ULONG) = nullptr;
  BOOL(WINAPI* add_sid)(HANDLE*, PSID) = nullptr;
  BOOL(WINAPI* add_integrity_label)(HANDLE*, PSID) = nullptr;
  VOID(WINAPI* delete_boundary)(HANDLE) = nullptr;
  HANDLE(WINAPI* create_namespace)(LPSECURITY_ATTRIBUTES, LPVOID, LPCWSTR) = nullptr;
  HANDLE(WINAPI* open_namespace)(LPVOID, LPCWSTR) = nullptr;
  BOOLEAN(WINAPI* close_namespace)(HANDLE, ULONG) = nullptr;

  // Whether there is all a namespace of this trust needs (Elevated: the integrity label).
  bool complete(ObjectTrust trust) const;
};

// The system's.
const NamespaceApi& system_namespace_api();

// The folder of object names that only this user's processes can make anything in: a
// private namespace whose boundary is the user's SID. The system lets a process make it
// only when its token carries that SID, and its DACL lets only the user open it, so
// another user can neither make an object under these names first (which would silence
// whoever listens on them) nor open one. Its objects are named "Corvane_v1\<base>".
//
// For ObjectTrust::Elevated the boundary also requires the High integrity label, and the
// namespace is labelled High: only an elevated process of the user can make or open it, so
// one that is not elevated can neither make it first nor reach the objects in it. That is
// another namespace than the one of the user's processes that are not elevated.
//
// Where the system has no private namespaces (Wine exports none of the functions) or the
// namespace cannot be had, there is no folder: the same objects are then named in the
// Global folder with the user's SID appended (user_global_name), and an object found in
// place under such a name is still used only when it is taken for the user's own.
class UserNamespace {
 public:
  // Makes the namespace, or opens the one another process of this user made.
  static UserNamespace create(ObjectTrust trust, const NamespaceApi& api = system_namespace_api());
  // Opens the one in place; none when nobody of this user made it.
  static UserNamespace open(ObjectTrust trust, const NamespaceApi& api = system_namespace_api());

  UserNamespace(UserNamespace&& other) noexcept;
  UserNamespace& operator=(UserNamespace&&) = delete;
  UserNamespace(const UserNamespace&) = delete;
  UserNamespace& operator=(const UserNamespace&) = delete;
  ~UserNamespace();

  // The full name of an object in it; none without the namespace.
  std::optional<std::wstring> name_of(std::wstring_view base) const;

 private:
  explicit UserNamespace(const NamespaceApi& api) : api_(&api) {}
  const NamespaceApi* api_;
  HANDLE namespace_ = nullptr;
};

// "Global\<base>_<SID>"; "Global\<base>" when the user's SID cannot be read.
std::wstring user_global_name(std::wstring_view base);

}  // namespace corvane::win32

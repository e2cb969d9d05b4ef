/*
 * Makes and opens named kernel objects that belong to the current user. Mutexes and events get a
 * security descriptor built from the user's SID and the trust level. Any object already in place
 * under a name is checked for its owner and integrity label before it is used. A private
 * namespace, bounded by the user's SID and, for Elevated, the High label, is made or opened
 * through kernel32 entry points looked up at run time. When it cannot be had, UserNamespace holds
 * no handle, and callers fall back to user_global_name.
 */
#include "startup/win32/user_objects.h"

#include <aclapi.h>
#include <sddl.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/win32/process_token.h"
#include "platform/win32/wide_ptr.h"

namespace corvane::win32 {
namespace {

// An empty buffer means the token could not be read. The SID points into the buffer, so the buffer
// must outlive it.
PSID user_sid(std::vector<unsigned char>& buffer) {
  return buffer.empty() ? nullptr : reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid;
}

constexpr const wchar_t* kNamespaceAlias = L"Corvane_v1";
constexpr const wchar_t* kBoundaryName = L"Corvane_User_v1";

// A missing export leaves the pointer null, which NamespaceApi::complete then rejects.
template <class Fn>
void look_up(HMODULE module, const char* name, Fn& out) {
  out = reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// Frees the SID that ConvertStringSidToSidW allocates.
struct LocalSid {
  PSID sid = nullptr;
  ~LocalSid() {
    if (sid) LocalFree(sid);
  }
};

// The boundary: this user's SID, and for Elevated the High integrity label. Deleted when
// it goes (the namespace keeps its own copy). None when any part cannot be added: an
// elevated process never falls back to a boundary without the label.
class Boundary {
 public:
  Boundary(const NamespaceApi& api, ObjectTrust trust) : api_(api) {
    if (!api.complete(trust)) return;
    std::vector<unsigned char> buffer = token_user_record();
    PSID sid = user_sid(buffer);
    if (!sid) return;
    LocalSid label;
    // A label is added only when boundary_integrity_sid gives a SID text for this trust.
    if (const std::optional<std::string_view> text = boundary_integrity_sid(trust)) {
      if (!ConvertStringSidToSidW(widen(std::string(*text)).c_str(), &label.sid)) return;
    }
    descriptor_ = api.create_boundary(kBoundaryName, 0);
    if (!descriptor_) return;
    const bool complete = api.add_sid(&descriptor_, sid) &&
                          (!label.sid || api.add_integrity_label(&descriptor_, label.sid));
    if (!complete) {
      api.delete_boundary(descriptor_);
      descriptor_ = nullptr;
    }
  }
  ~Boundary() {
    if (descriptor_) api_.delete_boundary(descriptor_);
  }
  Boundary(const Boundary&) = delete;
  Boundary& operator=(const Boundary&) = delete;

  HANDLE get() const { return descriptor_; }

 private:
  const NamespaceApi& api_;
  HANDLE descriptor_ = nullptr;
};

// An Administrators owner is kept apart from Other, so that found_object_accepted can decide about
// it by trust.
FoundOwner owner_kind(PSID owner) {
  if (!owner || !IsValidSid(owner)) return FoundOwner::Other;
  std::vector<unsigned char> buffer = token_user_record();
  PSID self = user_sid(buffer);
  if (self && EqualSid(owner, self)) return FoundOwner::User;
  if (IsWellKnownSid(owner, WinBuiltinAdministratorsSid)) return FoundOwner::Administrators;
  return FoundOwner::Other;
}

// The RID of the mandatory label in the SACL; Medium without one.
std::uint32_t integrity_of(PACL sacl) {
  // The first mandatory-label ACE decides; a label SID without sub-authorities also reads as
  // Medium.
  if (!sacl) return kMediumIntegrityRid;
  for (DWORD i = 0; i < sacl->AceCount; ++i) {
    void* ace = nullptr;
    if (!GetAce(sacl, i, &ace) || !ace) continue;
    if (static_cast<const ACE_HEADER*>(ace)->AceType != SYSTEM_MANDATORY_LABEL_ACE_TYPE) continue;
    auto* label = static_cast<SYSTEM_MANDATORY_LABEL_ACE*>(ace);
    PSID sid = reinterpret_cast<PSID>(&label->SidStart);
    if (!IsValidSid(sid) || *GetSidSubAuthorityCount(sid) == 0) return kMediumIntegrityRid;
    return *GetSidSubAuthority(sid, *GetSidSubAuthorityCount(sid) - 1U);
  }
  return kMediumIntegrityRid;
}

// error must be the GetLastError of the create call. A null handle with access denied means an
// object under that name refuses this user. An existing object that fails accepted_as_own is
// closed and reported as foreign.
NamedObject checked(HANDLE raw, DWORD error, ObjectTrust trust) {
  UniqueHandle handle(raw);
  if (!handle) return error == ERROR_ACCESS_DENIED ? NamedObject{ForeignObject{}} : error;
  const bool existed = error == ERROR_ALREADY_EXISTS;
  if (existed && !accepted_as_own(handle.get(), trust)) return ForeignObject{};
  return CreatedObject{std::move(handle), existed};
}

}  // namespace

std::wstring current_user_sid_text() {
  const std::optional<std::string>& sid = token_user_sid();
  // An empty string here makes user_global_name leave out the SID suffix.
  return sid ? widen(*sid) : std::wstring();
}

UserObjectSecurity::UserObjectSecurity(ObjectTrust trust) {
  const std::optional<std::string>& sid = token_user_sid();
  const std::string sddl = named_object_sddl(sid ? *sid : std::string(), trust);
  // An empty SDDL or a failed conversion leaves the descriptor null, and the object gets default
  // security.
  if (!sddl.empty() && !ConvertStringSecurityDescriptorToSecurityDescriptorW(
                           widen(sddl).c_str(), SDDL_REVISION_1, &descriptor_, nullptr)) {
    descriptor_ = nullptr;
  }
  attributes_.nLength = sizeof(SECURITY_ATTRIBUTES);
  attributes_.lpSecurityDescriptor = descriptor_;
  attributes_.bInheritHandle = FALSE;
}

UserObjectSecurity::~UserObjectSecurity() {
  if (descriptor_) LocalFree(descriptor_);
}

std::optional<FoundObject> found_object_of(HANDLE object) {
  PSID owner = nullptr;
  PACL sacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  // The handle needs READ_CONTROL. Owner and SACL point into the descriptor, so both are read
  // before it is freed.
  if (GetSecurityInfo(object, SE_KERNEL_OBJECT,
                      OWNER_SECURITY_INFORMATION | LABEL_SECURITY_INFORMATION, &owner, nullptr,
                      nullptr, &sacl, &descriptor) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  const FoundObject found{owner_kind(owner), integrity_of(sacl)};
  LocalFree(descriptor);
  return found;
}

bool owned_by_current_user(HANDLE object) {
  const std::optional<FoundObject> found = found_object_of(object);
  return found && found->owner == FoundOwner::User;
}

bool accepted_as_own(HANDLE object, ObjectTrust trust) {
  const std::optional<FoundObject> found = found_object_of(object);
  return found && found_object_accepted(*found, trust);
}

NamedObject create_user_mutex(const wchar_t* name) {
  UserObjectSecurity security;
  HANDLE raw = CreateMutexW(security.attributes(), FALSE, name);
  // Mutexes are always judged with User trust.
  return checked(raw, GetLastError(), ObjectTrust::User);
}

NamedObject create_user_event(const wchar_t* name, bool manual_reset, ObjectTrust trust) {
  UserObjectSecurity security(trust);
  HANDLE raw = CreateEventW(security.attributes(), manual_reset ? TRUE : FALSE, FALSE, name);
  return checked(raw, GetLastError(), trust);
}

bool NamespaceApi::complete(ObjectTrust trust) const {
  return create_boundary && add_sid && delete_boundary && create_namespace && open_namespace &&
         close_namespace && (trust == ObjectTrust::User || add_integrity_label);
}

const NamespaceApi& system_namespace_api() {
  // Filled once, on first use. Entry points that kernel32 lacks stay null.
  static const NamespaceApi api = [] {
    NamespaceApi found;
    const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    if (!kernel) return found;
    look_up(kernel, "CreateBoundaryDescriptorW", found.create_boundary);
    look_up(kernel, "AddSIDToBoundaryDescriptor", found.add_sid);
    look_up(kernel, "AddIntegrityLabelToBoundaryDescriptor", found.add_integrity_label);
    look_up(kernel, "DeleteBoundaryDescriptor", found.delete_boundary);
    look_up(kernel, "CreatePrivateNamespaceW", found.create_namespace);
    look_up(kernel, "OpenPrivateNamespaceW", found.open_namespace);
    look_up(kernel, "ClosePrivateNamespace", found.close_namespace);
    return found;
  }();
  return api;
}

UserNamespace UserNamespace::create(ObjectTrust trust, const NamespaceApi& api) {
  UserNamespace made(api);
  Boundary boundary(api, trust);
  if (!boundary.get()) return made;
  UserObjectSecurity security(trust);
  // Another process of this user may close the one in place between the two calls: then
  // it is made again.
  for (int attempt = 0; attempt < 3 && !made.namespace_; ++attempt) {
    made.namespace_ = api.create_namespace(security.attributes(), boundary.get(), kNamespaceAlias);
    // Any other error ends the loop with no namespace.
    if (made.namespace_ || GetLastError() != ERROR_ALREADY_EXISTS) break;
    made.namespace_ = api.open_namespace(boundary.get(), kNamespaceAlias);
  }
  return made;
}

UserNamespace UserNamespace::open(ObjectTrust trust, const NamespaceApi& api) {
  UserNamespace opened(api);
  Boundary boundary(api, trust);
  if (boundary.get()) opened.namespace_ = api.open_namespace(boundary.get(), kNamespaceAlias);
  return opened;
}

UserNamespace::UserNamespace(UserNamespace&& other) noexcept
    : api_(other.api_), namespace_(std::exchange(other.namespace_, nullptr)) {}

UserNamespace::~UserNamespace() {
  // Closed, not destroyed: other processes of this user may still use it.
  if (namespace_) api_->close_namespace(namespace_, 0);
}

std::optional<std::wstring> UserNamespace::name_of(std::wstring_view base) const {
  if (!namespace_) return std::nullopt;
  // Example: base "X" gives "Corvane_v1\X". The result is nullopt without a namespace, and the
  // caller then uses the Global name.
  return std::wstring(kNamespaceAlias) + L"\\" + std::wstring(base);
}

std::wstring user_global_name(std::wstring_view base) {
  const std::wstring sid = current_user_sid_text();
  std::wstring name = L"Global\\" + std::wstring(base);
  // Example: base B and SID S give "Global\B_S"; with an unreadable SID, the name is "Global\B".
  if (!sid.empty()) name += L"_" + sid;
  return name;
}

UniqueHandle open_user_event(const wchar_t* name, ObjectTrust trust) {
  // SYNCHRONIZE lets the event be waited on, modify-state lets it be set, and READ_CONTROL lets
  // accepted_as_own read its owner and label. Rejected events are closed.
  UniqueHandle event(OpenEventW(EVENT_MODIFY_STATE | SYNCHRONIZE | READ_CONTROL, FALSE, name));
  if (!event || !accepted_as_own(event.get(), trust)) return {};
  return event;
}

}  // namespace corvane::win32

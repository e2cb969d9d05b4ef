#include "startup/win32/user_objects.h"

#include <aclapi.h>
#include <sddl.h>

#include <utility>
#include <vector>

#include "platform/win32/process_token.h"
#include "platform/win32/wide_ptr.h"

namespace corvane::win32 {
namespace {

PSID user_sid(std::vector<unsigned char>& buffer) {
  return buffer.empty() ? nullptr : reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid;
}

constexpr const wchar_t* kNamespaceAlias = L"Corvane_v1";
constexpr const wchar_t* kBoundaryName = L"Corvane_User_v1";

// The private-namespace functions, looked up rather than imported: Wine (8) has none of
// them but CreateBoundaryDescriptorW, and an import it lacks would keep the program from
// loading at all.
struct NamespaceApi {
  HANDLE(WINAPI* create_boundary)(LPCWSTR, ULONG) = nullptr;
  BOOL(WINAPI* add_sid)(HANDLE*, PSID) = nullptr;
  VOID(WINAPI* delete_boundary)(HANDLE) = nullptr;
  HANDLE(WINAPI* create_namespace)(LPSECURITY_ATTRIBUTES, LPVOID, LPCWSTR) = nullptr;
  HANDLE(WINAPI* open_namespace)(LPVOID, LPCWSTR) = nullptr;
  BOOLEAN(WINAPI* close_namespace)(HANDLE, ULONG) = nullptr;

  bool complete() const {
    return create_boundary && add_sid && delete_boundary && create_namespace && open_namespace &&
           close_namespace;
  }
};

template <class Fn>
void look_up(HMODULE module, const char* name, Fn& out) {
  out = reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

const NamespaceApi& namespace_api() {
  static const NamespaceApi api = [] {
    NamespaceApi found;
    const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    if (!kernel) return found;
    look_up(kernel, "CreateBoundaryDescriptorW", found.create_boundary);
    look_up(kernel, "AddSIDToBoundaryDescriptor", found.add_sid);
    look_up(kernel, "DeleteBoundaryDescriptor", found.delete_boundary);
    look_up(kernel, "CreatePrivateNamespaceW", found.create_namespace);
    look_up(kernel, "OpenPrivateNamespaceW", found.open_namespace);
    look_up(kernel, "ClosePrivateNamespace", found.close_namespace);
    return found;
  }();
  return api;
}

// The boundary: this user's SID. Deleted when it goes (the namespace keeps its own copy).
class Boundary {
 public:
  Boundary() {
    const NamespaceApi& api = namespace_api();
    if (!api.complete()) return;
    std::vector<unsigned char> buffer = token_user_record();
    PSID sid = user_sid(buffer);
    if (!sid) return;
    descriptor_ = api.create_boundary(kBoundaryName, 0);
    if (descriptor_ && !api.add_sid(&descriptor_, sid)) {
      api.delete_boundary(descriptor_);
      descriptor_ = nullptr;
    }
  }
  ~Boundary() {
    if (descriptor_) namespace_api().delete_boundary(descriptor_);
  }
  Boundary(const Boundary&) = delete;
  Boundary& operator=(const Boundary&) = delete;

  HANDLE get() const { return descriptor_; }

 private:
  HANDLE descriptor_ = nullptr;
};

NamedObject checked(HANDLE raw, DWORD error) {
  UniqueHandle handle(raw);
  if (!handle) return error == ERROR_ACCESS_DENIED ? NamedObject{ForeignObject{}} : error;
  const bool existed = error == ERROR_ALREADY_EXISTS;
  if (existed && !owned_by_current_user(handle.get())) return ForeignObject{};
  return CreatedObject{std::move(handle), existed};
}

}  // namespace

std::wstring current_user_sid_text() {
  const std::optional<std::string>& sid = token_user_sid();
  return sid ? widen(*sid) : std::wstring();
}

UserObjectSecurity::UserObjectSecurity() {
  const std::wstring sid = current_user_sid_text();
  if (!sid.empty()) {
    const std::wstring sddl = L"O:" + sid + L"D:P(A;;GA;;;" + sid + L")";
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1,
                                                              &descriptor_, nullptr)) {
      descriptor_ = nullptr;
    }
  }
  attributes_.nLength = sizeof(SECURITY_ATTRIBUTES);
  attributes_.lpSecurityDescriptor = descriptor_;
  attributes_.bInheritHandle = FALSE;
}

UserObjectSecurity::~UserObjectSecurity() {
  if (descriptor_) LocalFree(descriptor_);
}

bool owned_by_current_user(HANDLE object) {
  PSID owner = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetSecurityInfo(object, SE_KERNEL_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr,
                      nullptr, nullptr, &descriptor) != ERROR_SUCCESS) {
    return false;
  }
  std::vector<unsigned char> buffer = token_user_record();
  PSID self = user_sid(buffer);
  const bool same = owner && self && EqualSid(owner, self);
  LocalFree(descriptor);
  return same;
}

NamedObject create_user_mutex(const wchar_t* name) {
  UserObjectSecurity security;
  HANDLE raw = CreateMutexW(security.attributes(), FALSE, name);
  return checked(raw, GetLastError());
}

NamedObject create_user_event(const wchar_t* name, bool manual_reset) {
  UserObjectSecurity security;
  HANDLE raw = CreateEventW(security.attributes(), manual_reset ? TRUE : FALSE, FALSE, name);
  return checked(raw, GetLastError());
}

UserNamespace UserNamespace::create() {
  UserNamespace made;
  Boundary boundary;
  if (!boundary.get()) return made;
  const NamespaceApi& api = namespace_api();
  UserObjectSecurity security;
  // Another process of this user may close the one in place between the two calls: then
  // it is made again.
  for (int attempt = 0; attempt < 3 && !made.namespace_; ++attempt) {
    made.namespace_ = api.create_namespace(security.attributes(), boundary.get(), kNamespaceAlias);
    if (made.namespace_ || GetLastError() != ERROR_ALREADY_EXISTS) break;
    made.namespace_ = api.open_namespace(boundary.get(), kNamespaceAlias);
  }
  return made;
}

UserNamespace UserNamespace::open() {
  UserNamespace opened;
  Boundary boundary;
  if (boundary.get())
    opened.namespace_ = namespace_api().open_namespace(boundary.get(), kNamespaceAlias);
  return opened;
}

UserNamespace::UserNamespace(UserNamespace&& other) noexcept
    : namespace_(std::exchange(other.namespace_, nullptr)) {}

UserNamespace::~UserNamespace() {
  // Closed, not destroyed: other processes of this user may still use it.
  if (namespace_) namespace_api().close_namespace(namespace_, 0);
}

std::optional<std::wstring> UserNamespace::name_of(std::wstring_view base) const {
  if (!namespace_) return std::nullopt;
  return std::wstring(kNamespaceAlias) + L"\\" + std::wstring(base);
}

std::wstring user_global_name(std::wstring_view base) {
  const std::wstring sid = current_user_sid_text();
  std::wstring name = L"Global\\" + std::wstring(base);
  if (!sid.empty()) name += L"_" + sid;
  return name;
}

UniqueHandle open_user_event(const wchar_t* name) {
  UniqueHandle event(OpenEventW(EVENT_MODIFY_STATE | SYNCHRONIZE | READ_CONTROL, FALSE, name));
  if (!event || !owned_by_current_user(event.get())) return {};
  return event;
}

}  // namespace corvane::win32

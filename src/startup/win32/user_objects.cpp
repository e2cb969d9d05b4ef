#include "startup/win32/user_objects.h"

#include <aclapi.h>
#include <sddl.h>

#include <vector>

namespace corvane::win32 {
namespace {

// The token's user, as the token gives it; empty when it cannot be read.
std::vector<unsigned char> token_user() {
  HANDLE raw = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &raw)) return {};
  UniqueHandle token(raw);
  DWORD size = 0;
  GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
  if (size == 0) return {};
  std::vector<unsigned char> buffer(size);
  if (!GetTokenInformation(token.get(), TokenUser, buffer.data(), size, &size)) return {};
  return buffer;
}

PSID user_sid(std::vector<unsigned char>& buffer) {
  return buffer.empty() ? nullptr : reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid;
}

NamedObject checked(HANDLE raw, DWORD error) {
  UniqueHandle handle(raw);
  if (!handle) return error == ERROR_ACCESS_DENIED ? NamedObject{ForeignObject{}} : error;
  const bool existed = error == ERROR_ALREADY_EXISTS;
  if (existed && !owned_by_current_user(handle.get())) return ForeignObject{};
  return CreatedObject{std::move(handle), existed};
}

}  // namespace

std::wstring current_user_sid_text() {
  std::vector<unsigned char> buffer = token_user();
  PSID sid = user_sid(buffer);
  LPWSTR text = nullptr;
  if (!sid || !ConvertSidToStringSidW(sid, &text)) return {};
  std::wstring out(text);
  LocalFree(text);
  return out;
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
  std::vector<unsigned char> buffer = token_user();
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

UniqueHandle open_user_event(const wchar_t* name) {
  UniqueHandle event(OpenEventW(EVENT_MODIFY_STATE | SYNCHRONIZE | READ_CONTROL, FALSE, name));
  if (!event || !owned_by_current_user(event.get())) return {};
  return event;
}

}  // namespace corvane::win32

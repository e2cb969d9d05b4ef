#include "platform/win32/process_token.h"

#include <aclapi.h>

#include <vector>

#include "platform/library_loader.h"
#include "platform/win32/handle_io.h"
#include "platform/win32/unique_handle.h"
#include "platform/win32/wide_ptr.h"
#include "platform/win32/win32_error.h"

namespace corvane::win32 {
namespace {

UniqueHandle own_token() {
  HANDLE raw = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &raw)) return UniqueHandle();
  return UniqueHandle(raw);
}

// The folder's final path, so that a profile reached through a junction compares with
// the final paths of the folders below it; the text when it cannot be opened.
std::string final_path_of(const std::wstring& folder) {
  UniqueHandle handle(CreateFileW(folder.c_str(), FILE_READ_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  const std::string text = narrow(folder.c_str(), folder.size());
  if (!handle) return text;
  Result<std::string> final = final_path(handle.get());
  return final ? *final : text;
}

}  // namespace

std::optional<bool> token_elevation() {
  const UniqueHandle token = own_token();
  if (!token) return std::nullopt;
  TOKEN_ELEVATION elevation{};
  DWORD size = 0;
  if (!GetTokenInformation(token.get(), TokenElevation, &elevation, sizeof elevation, &size)) {
    return std::nullopt;
  }
  return elevation.TokenIsElevated != 0;
}

bool process_is_elevated() { return token_elevation().value_or(true); }

std::optional<std::string> token_profile_folder() {
  // userenv.dll is no KnownDLL: looked up in System32 only, never imported.
  using GetProfileFolder = BOOL(WINAPI*)(HANDLE, LPWSTR, LPDWORD);
  LibraryLoader& loader = system_library_loader();
  const auto library = loader.load_from_system_folder("userenv.dll");
  if (!library) return std::nullopt;
  const auto address = loader.symbol(*library, "GetUserProfileDirectoryW");
  if (!address) return std::nullopt;
  const auto get_profile_folder = reinterpret_cast<GetProfileFolder>(*address);
  const UniqueHandle token = own_token();
  if (!token) return std::nullopt;
  DWORD size = 0;
  get_profile_folder(token.get(), nullptr, &size);
  if (size == 0) return std::nullopt;
  std::vector<wchar_t> buffer(size + 1);
  size = static_cast<DWORD>(buffer.size());
  if (!get_profile_folder(token.get(), buffer.data(), &size)) return std::nullopt;
  const std::wstring folder(buffer.data());
  if (folder.empty()) return std::nullopt;
  return final_path_of(folder);
}

Result<bool> owned_by_token_user(HANDLE object) {
  const UniqueHandle token = own_token();
  if (!token) return make_error(last_error_text());
  DWORD size = 0;
  GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
  if (size == 0) return make_error(last_error_text());
  std::vector<unsigned char> user(size);
  if (!GetTokenInformation(token.get(), TokenUser, user.data(), size, &size)) {
    return make_error(last_error_text());
  }
  PSID owner = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  const DWORD status = GetSecurityInfo(object, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner,
                                       nullptr, nullptr, nullptr, &descriptor);
  if (status != ERROR_SUCCESS) return make_error(error_text(status));
  const PSID user_sid = reinterpret_cast<const TOKEN_USER*>(user.data())->User.Sid;
  const bool same = owner && IsValidSid(owner) && EqualSid(owner, user_sid);
  LocalFree(descriptor);
  return same;
}

}  // namespace corvane::win32

/*
 * Reads the current process's own token, opened for query only, and derives from it whether the
 * process is elevated, the user record, the user's SID as text and the user's profile folder; it
 * also reads the owner SID of any object handle. Each query opens its own token handle through
 * own_token, and that handle is closed when it goes out of scope. The SID and the profile folder
 * are computed on the first call and then kept in function-local statics, so later calls return
 * the same reference. The profile folder comes from userenv.dll, loaded from the system folder,
 * and is then turned into its final path.
 */
#include "platform/win32/process_token.h"

#include <aclapi.h>
#include <sddl.h>

#include <vector>

#include "platform/elevation.h"
#include "platform/library_loader.h"
#include "platform/win32/handle_io.h"
#include "platform/win32/unique_handle.h"
#include "platform/win32/wide_ptr.h"
#include "platform/win32/win32_error.h"

namespace corvane::win32 {
namespace {

// Failure gives an empty owner, so every caller tests the result with !token.
UniqueHandle own_token() {
  HANDLE raw = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &raw)) return UniqueHandle();
  return UniqueHandle(raw);
}

// The folder's final path, so that a profile reached through a junction compares with
// the final paths of the folders below it; the text when it cannot be opened.
std::string final_path_of(const std::wstring& folder) {
  // Attribute access with backup semantics is enough to open a folder, which cannot be opened
  // without that flag; full sharing keeps the open from clashing with other users of the folder.
  UniqueHandle handle(CreateFileW(folder.c_str(), FILE_READ_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  // folder.size() units are converted, so the fallback is exactly the text the service gave.
  const std::string text = narrow(folder.c_str(), folder.size());
  if (!handle) return text;
  Result<std::string> final = final_path(handle.get());
  return final ? *final : text;
}

std::optional<std::string> sid_text(PSID sid) {
  if (!sid || !IsValidSid(sid)) return std::nullopt;
  LPWSTR text = nullptr;
  // The text is allocated by the system and is freed with LocalFree once it has been copied into
  // out.
  if (!ConvertSidToStringSidW(sid, &text) || !text) return std::nullopt;
  std::string out = narrow(text, wcslen(text));
  LocalFree(text);
  return out;
}

std::optional<std::string> read_profile_folder() {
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
  // This first call has no buffer and only reports the needed size in characters; its failure is
  // expected and ignored.
  get_profile_folder(token.get(), nullptr, &size);
  if (size == 0) return std::nullopt;
  // The buffer gets one spare unit, and size is then set to the whole buffer so the second call
  // knows its room: a reported 20 gives a 21-unit buffer and size 21.
  std::vector<wchar_t> buffer(size + 1);
  size = static_cast<DWORD>(buffer.size());
  if (!get_profile_folder(token.get(), buffer.data(), &size)) return std::nullopt;
  // Built up to the first NUL, so the length is not taken from the call.
  const std::wstring folder(buffer.data());
  if (folder.empty()) return std::nullopt;
  return final_path_of(folder);
}

std::optional<std::string> read_user_sid() {
  const std::vector<unsigned char> user = token_user_record();
  if (user.empty()) return std::nullopt;
  // The SID points into user's buffer, so it is turned into text while that vector still lives.
  return sid_text(reinterpret_cast<const TOKEN_USER*>(user.data())->User.Sid);
}

}  // namespace

std::vector<unsigned char> token_user_record() {
  const UniqueHandle token = own_token();
  if (!token) return {};
  DWORD size = 0;
  // A size query with no buffer fails but fills size; zero means the token gave nothing.
  GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
  if (size == 0) return {};
  std::vector<unsigned char> user(size);
  if (!GetTokenInformation(token.get(), TokenUser, user.data(), size, &size)) return {};
  return user;
}

std::optional<bool> token_elevation() {
  const UniqueHandle token = own_token();
  if (!token) return std::nullopt;
  TOKEN_ELEVATION elevation{};
  DWORD size = 0;
  // TOKEN_ELEVATION has a fixed size, so a single call is enough.
  if (!GetTokenInformation(token.get(), TokenElevation, &elevation, sizeof elevation, &size)) {
    return std::nullopt;
  }
  return elevation.TokenIsElevated != 0;
}

// counts_as_elevated decides what an unreadable token (nullopt) means.
bool process_is_elevated() { return counts_as_elevated(token_elevation()); }

const std::optional<std::string>& token_profile_folder() {
  // The static is set once, and its initialisation is thread-safe; a failure is cached as nullopt
  // too.
  static const std::optional<std::string> folder = read_profile_folder();
  return folder;
}

const std::optional<std::string>& token_user_sid() {
  static const std::optional<std::string> sid = read_user_sid();
  return sid;
}

std::optional<std::string> owner_sid_of(HANDLE object) {
  PSID owner = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  // Only the owner is requested, and owner points into descriptor, so it is copied as text before
  // descriptor is freed.
  const DWORD status = GetSecurityInfo(object, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner,
                                       nullptr, nullptr, nullptr, &descriptor);
  if (status != ERROR_SUCCESS) return std::nullopt;
  std::optional<std::string> out = sid_text(owner);
  LocalFree(descriptor);
  return out;
}

}  // namespace corvane::win32

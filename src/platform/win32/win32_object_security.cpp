// Owner and access list of a file and the folders above it, read with GetSecurityInfo
// from handles that stay open: the file shared for reading only, each folder without
// delete sharing, so none of them can be written, replaced or renamed while the result
// lives. Links (reparse points) are opened as themselves, never followed, and every
// object is named by its final path, as the system reports it for the open handle.

#include "platform/win32/win32_object_security.h"

#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/text_format.h"
#include "core/wide_string.h"
#include "platform/link_refusal.h"
#include "platform/object_security.h"
#include "platform/win32/handle_io.h"
#include "platform/win32/unique_handle.h"
#include "platform/win32/wide_ptr.h"
#include "platform/win32/win32_error.h"

namespace corvane {
namespace {

constexpr const wchar_t* kTrustedInstallerSid =
    L"S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464";

// Deeper than any path Windows can open: a guard against a loop, never reached.
constexpr int kMaxDepth = 512;

struct FileIdentity {
  DWORD volume = 0;
  DWORD high = 0;
  DWORD low = 0;
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

std::optional<FileIdentity> identity_of(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(handle, &info)) return std::nullopt;
  return FileIdentity{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
}

// Whatever `path` names now, without following a link at its end; attribute access only,
// which no pin's sharing refuses.
std::optional<FileIdentity> identity_at(const std::string& path) {
  const WideBuffer wide = to_wide(path);
  win32::UniqueHandle handle(
      CreateFileW(win32::wide_ptr(wide), FILE_READ_ATTRIBUTES,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                  FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!handle) return std::nullopt;
  return identity_of(handle.get());
}

class Win32PinnedObjects final : public PinnedObjects {
 public:
  std::vector<win32::UniqueHandle> handles;
  std::vector<std::string> paths;  // as each reported itself when it was opened

  Result<std::vector<PinnedPlace>> places() const override {
    std::vector<PinnedPlace> out;
    for (std::size_t i = 0; i < handles.size(); ++i) {
      Result<std::string> now = win32::final_path(handles[i].get());
      if (!now) return Error{now.error()};
      const std::optional<FileIdentity> pinned = identity_of(handles[i].get());
      const std::optional<FileIdentity> at_path = identity_at(paths[i]);
      out.push_back({std::move(now).value(), pinned && at_path && *pinned == *at_path});
    }
    return out;
  }
};

struct LocalMemory {
  HLOCAL memory = nullptr;
  ~LocalMemory() {
    if (memory) LocalFree(memory);
  }
};

// `user`, when given, is the token's user: told apart only for the elevated data folders.
TrusteeKind kind_of(PSID sid, PSID trusted_installer, PSID user = nullptr) {
  if (!sid || !IsValidSid(sid)) return TrusteeKind::Other;
  if (user && EqualSid(sid, user)) return TrusteeKind::User;
  if (IsWellKnownSid(sid, WinBuiltinAdministratorsSid)) return TrusteeKind::Administrators;
  if (IsWellKnownSid(sid, WinLocalSystemSid)) return TrusteeKind::LocalSystem;
  if (trusted_installer && EqualSid(sid, trusted_installer)) return TrusteeKind::TrustedInstaller;
  return TrusteeKind::Other;
}

AccessEntry entry_of(const ACE_HEADER& header, void* ace, PSID trusted_installer,
                     PSID user = nullptr) {
  AccessEntry entry;
  entry.inherit_only = (header.AceFlags & INHERIT_ONLY_ACE) != 0;
  switch (header.AceType) {
    case ACCESS_ALLOWED_ACE_TYPE:
    case ACCESS_ALLOWED_CALLBACK_ACE_TYPE: {
      const auto* allowed = static_cast<const ACCESS_ALLOWED_ACE*>(ace);
      entry.rights = allowed->Mask;
      entry.trustee = kind_of(const_cast<DWORD*>(&allowed->SidStart), trusted_installer, user);
      return entry;
    }
    case ACCESS_DENIED_ACE_TYPE:
    case ACCESS_DENIED_CALLBACK_ACE_TYPE: {
      const auto* denied = static_cast<const ACCESS_DENIED_ACE*>(ace);
      entry.allows = false;
      entry.rights = denied->Mask;
      entry.trustee = kind_of(const_cast<DWORD*>(&denied->SidStart), trusted_installer, user);
      return entry;
    }
    case ACCESS_DENIED_OBJECT_ACE_TYPE:
    case ACCESS_DENIED_CALLBACK_OBJECT_ACE_TYPE:
      entry.allows = false;
      entry.rights = static_cast<const ACCESS_DENIED_OBJECT_ACE*>(ace)->Mask;
      return entry;
    default:
      // Any other kind of allowing entry counts as one that lets anybody do anything.
      entry.rights = 0xFFFFFFFF;
      return entry;
  }
}

Result<ObjectSecurity> read_security(HANDLE handle, const std::string& path,
                                     PSID trusted_installer) {
  ObjectSecurity object;
  object.path = path;
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(handle, &info)) {
    return make_error(format("{}: {}", path, win32::last_error_text()));
  }
  object.folder = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  object.reparse_point = (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;

  PSID owner = nullptr;
  PACL dacl = nullptr;
  LocalMemory descriptor;
  const DWORD status = GetSecurityInfo(
      handle, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner,
      nullptr, &dacl, nullptr, reinterpret_cast<PSECURITY_DESCRIPTOR*>(&descriptor.memory));
  if (status != ERROR_SUCCESS) return make_error(format("{}: {}", path, win32::error_text(status)));
  object.owner = kind_of(owner, trusted_installer);
  if (!dacl) return object;  // no list: everyone may do everything
  std::vector<AccessEntry> entries;
  for (DWORD i = 0; i < dacl->AceCount; ++i) {
    void* ace = nullptr;
    if (!GetAce(dacl, i, &ace) || !ace) {
      return make_error(format("{}: {}", path, win32::last_error_text()));
    }
    entries.push_back(entry_of(*static_cast<const ACE_HEADER*>(ace), ace, trusted_installer));
  }
  object.entries = std::move(entries);
  return object;
}

// The entries of an access list; none when one of them cannot be read.
std::optional<std::vector<AccessEntry>> entries_of(PACL list, PSID user) {
  std::vector<AccessEntry> entries;
  for (DWORD i = 0; i < list->AceCount; ++i) {
    void* ace = nullptr;
    if (!GetAce(list, i, &ace) || !ace) return std::nullopt;
    entries.push_back(entry_of(*static_cast<const ACE_HEADER*>(ace), ace, nullptr, user));
  }
  return entries;
}

FolderAccessList folder_access_list(PACL list, bool present,
                                    const std::optional<std::string>& user_sid) {
  if (!present || !list) return {FolderAccessList::Read::NoList, {}};
  PSID user = nullptr;
  if (user_sid) ConvertStringSidToSidW(win32::wide_ptr(to_wide(*user_sid)), &user);
  LocalMemory user_memory{user};
  std::optional<std::vector<AccessEntry>> entries = entries_of(list, user);
  if (!entries) return {};
  return {FolderAccessList::Read::Entries, std::move(*entries)};
}

win32::UniqueHandle open_pinned(const std::string& path, bool folder) {
  const WideBuffer wide = to_wide(path);
  // The file: readable by others, never writable or deletable. A folder: its entries
  // may change (the checks say who may), but it cannot be renamed or deleted.
  const DWORD access =
      folder ? FILE_LIST_DIRECTORY | READ_CONTROL | FILE_READ_ATTRIBUTES : GENERIC_READ;
  const DWORD share = folder ? FILE_SHARE_READ | FILE_SHARE_WRITE : FILE_SHARE_READ;
  const DWORD flags =
      FILE_FLAG_OPEN_REPARSE_POINT | (folder ? FILE_FLAG_BACKUP_SEMANTICS : FILE_ATTRIBUTE_NORMAL);
  return win32::UniqueHandle(
      CreateFileW(win32::wide_ptr(wide), access, share, nullptr, OPEN_EXISTING, flags, nullptr));
}

Result<PinnedFile> pin_chain_with(const std::string& path_in,
                                  const std::function<void(std::size_t)>& between) {
  std::string path = path_in;
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  const bool drive = path.size() >= 4 && path[1] == ':' && path[2] == '\\' &&
                     ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
  if (!drive) return make_error(format("{} is not a path on a local drive", path_in));
  const UINT type = GetDriveTypeW(win32::wide_ptr(to_wide(path.substr(0, 3))));
  if (type == DRIVE_REMOTE || type == DRIVE_NO_ROOT_DIR || type == DRIVE_UNKNOWN) {
    return make_error(format("{} is not on a local drive", path_in));
  }

  PSID trusted_installer = nullptr;
  ConvertStringSidToSidW(kTrustedInstallerSid, &trusted_installer);
  LocalMemory installer_sid{trusted_installer};

  // The chain is made from what was opened, not from the text: the file's final path
  // names the folder it really lies in, that folder is opened by the final path's text
  // and reports its own final path, and so on up to the root. Whatever the text went
  // through (a link, a short name, an element Windows trims) then shows as a difference
  // between the paths, which the checks refuse. Each object stays open, so none of the
  // names can change meanwhile.
  auto pins = std::make_unique<Win32PinnedObjects>();
  PinnedFile pinned;
  std::string next = path;
  for (int depth = 0; depth < kMaxDepth; ++depth) {
    const bool folder = depth > 0;
    win32::UniqueHandle handle = open_pinned(next, folder);
    if (!handle) return make_error(format("{}: {}", next, win32::last_error_text()));
    Result<std::string> final = win32::final_path(handle.get());
    if (!final) return make_error(format("{}: {}", next, final.error()));
    Result<ObjectSecurity> security = read_security(handle.get(), *final, trusted_installer);
    if (!security) return make_error(security.error());
    pinned.objects.push_back(std::move(*security));
    pins->handles.push_back(std::move(handle));
    pins->paths.push_back(*final);
    if (between) between(pinned.objects.size() - 1);
    const std::string up = windows_parent_path(*final);
    if (up.empty() || up == *final) break;
    next = up;
  }
  pinned.pins = std::move(pins);
  return pinned;
}

class Win32SecurityQuery final : public SecurityQuery {
 public:
  Result<PinnedFile> pin_file(const std::string& path) override { return pin_chain_with(path, {}); }
};

}  // namespace

namespace win32 {

FolderAccessList access_list_of(HANDLE object, const std::optional<std::string>& user_sid) {
  PACL dacl = nullptr;
  LocalMemory descriptor;
  const DWORD status =
      GetSecurityInfo(object, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl,
                      nullptr, reinterpret_cast<PSECURITY_DESCRIPTOR*>(&descriptor.memory));
  if (status != ERROR_SUCCESS || !descriptor.memory) return {};
  return folder_access_list(dacl, dacl != nullptr, user_sid);
}

FolderAccessList access_list_of_descriptor(PSECURITY_DESCRIPTOR descriptor,
                                           const std::optional<std::string>& user_sid) {
  BOOL present = FALSE;
  BOOL defaulted = FALSE;
  PACL dacl = nullptr;
  if (!descriptor || !GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted)) return {};
  return folder_access_list(dacl, present != FALSE, user_sid);
}

Result<PinnedFile> pin_chain(const std::string& path,
                             const std::function<void(std::size_t)>& between) {
  return pin_chain_with(path, between);
}

}  // namespace win32

SecurityQuery& system_security_query() {
  static Win32SecurityQuery query;
  return query;
}

}  // namespace corvane

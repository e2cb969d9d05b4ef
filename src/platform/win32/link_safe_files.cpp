#include "platform/win32/link_safe_files.h"

#include <windows.h>
#include <sddl.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "core/wide_string.h"
#include "platform/link_refusal.h"
#include "platform/paths.h"
#include "platform/win32/handle_io.h"
#include "platform/win32/security_calls.h"
#include "platform/win32/unique_handle.h"
#include "platform/win32/wide_ptr.h"
#include "platform/win32/win32_error.h"

namespace corvane::win32::link_safe {
namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// A folder held while its files change: others may read and write in it, but nobody
// may rename or delete it meanwhile.
constexpr DWORD kShareFolder = FILE_SHARE_READ | FILE_SHARE_WRITE;
constexpr DWORD kNoFollow = FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT;

Error last_error() { return make_error(last_error_text()); }

std::string from_units(const std::vector<wchar_t>& units, DWORD length) {
  return from_wide(reinterpret_cast<const char16_t*>(units.data()), length);
}

// A Win32 call that fills a buffer and returns the length it needed when too small.
template <class Call>
std::optional<std::string> fill_text(Call call) {
  std::vector<wchar_t> buffer(MAX_PATH + 1);
  for (int attempt = 0; attempt < 2; ++attempt) {
    const DWORD n = call(buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return std::nullopt;
    if (n < buffer.size()) return from_units(buffer, n);
    buffer.resize(n + 1);
  }
  return std::nullopt;
}

// The path asked for, written the way the final path of an opened object is: absolute,
// with the long names of existing folders in place of short (8.3) ones. A link on the
// way stays as it is here, so the final path differs from it.
std::string expected_path(std::string_view asked) {
  std::string path(asked.empty() ? std::string_view(".") : asked);
  if (path.size() == 2 && path[1] == ':') path += '\\';  // "C:" would mean C:'s current folder
  const WideBuffer wide = to_wide(path);
  std::string full = fill_text([&](wchar_t* out, DWORD size) {
                       return GetFullPathNameW(wide_ptr(wide), size, out, nullptr);
                     }).value_or(path);
  auto long_form = [](const std::string& p) {
    const WideBuffer w = to_wide(p);
    return fill_text(
        [&](wchar_t* out, DWORD size) { return GetLongPathNameW(wide_ptr(w), out, size); });
  };
  if (auto whole = long_form(full)) return *whole;
  const std::string parent = parent_path(full);
  if (parent.empty() || parent == full) return full;
  if (auto folder = long_form(parent)) return join_path(*folder, file_name(full));
  return full;
}

Result<OpenedObject> describe(HANDLE handle) {
  OpenedObject out;
  Result<std::string> where = final_path(handle);
  if (!where) return Error{where.error()};
  out.final_path = std::move(where).value();
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(handle, &info)) return last_error();
  out.reparse_point = (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  out.directory = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  out.link_count = info.nNumberOfLinks;
  return out;
}

Status verify(HANDLE handle, const std::string& expected, OpenedAs as) {
  Result<OpenedObject> opened = describe(handle);
  if (!opened) return Error{opened.error()};
  return check_opened_object(expected, *opened, as);
}

// Marks the file for deletion when its last handle closes; the name is not looked up.
bool delete_through(HANDLE handle) {
  FILE_DISPOSITION_INFO disposition{};
  disposition.DeleteFile = TRUE;
  return SetFileInformationByHandle(handle, FileDispositionInfo, &disposition,
                                    sizeof disposition) != 0;
}

// Renames the open file to `target` (a full path), replacing a file of that name. Only
// the destination's folder is looked up by path, and the callers hold it open.
Status rename_through(HANDLE handle, const std::string& target) {
  const WideBuffer name = to_wide(target);
  const std::size_t name_bytes = (name.size() - 1) * sizeof(wchar_t);
  std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFO) + name_bytes);
  auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
  info->ReplaceIfExists = TRUE;
  info->RootDirectory = nullptr;
  info->FileNameLength = static_cast<DWORD>(name_bytes);
  std::copy(name.begin(), name.end(), reinterpret_cast<char16_t*>(info->FileName));
  if (!SetFileInformationByHandle(handle, FileRenameInfo, info,
                                  static_cast<DWORD>(buffer.size()))) {
    return last_error();
  }
  return ok_status();
}

struct Folder {
  UniqueHandle handle;
  std::string path;  // as expected_path gives it
};

// The folder is the user's own: inside the profile the process token names, or owned by
// the token's user and writable by nobody else but SYSTEM and Administrators (both read
// from the open handle, so it is the folder that stays open). Only to make a folder of
// its own in it (`to_make_in`), the owner alone decides.
Status check_users_folder(SecurityCalls& calls, HANDLE folder, const std::string& path,
                          bool to_make_in) {
  const FolderOwner owner = folder_owner(calls.owner_of(folder), calls.user_sid());
  if (to_make_in) return check_own_folder(path, calls.profile_folder(), owner);
  return check_data_folder(path, calls.profile_folder(), owner,
                           folder_writers(calls.access_of(folder)));
}

// The security attributes every file and folder made here is created with: owned by the
// token's user (created_object_descriptor says why); a file's access inherited from its
// folder, a folder's the user's, SYSTEM's and Administrators' alone
// (created_folder_descriptor).
class UserOwned {
 public:
  enum class Kind { File, Folder };
  UserOwned(SecurityCalls& calls, Kind kind) {
    const std::optional<std::string> user = calls.user_sid();
    const std::optional<std::string> sddl =
        kind == Kind::Folder ? created_folder_descriptor(user) : created_object_descriptor(user);
    if (!sddl) return;
    const WideBuffer text = to_wide(*sddl);
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(
            wide_ptr(text), SDDL_REVISION_1, &attributes_.lpSecurityDescriptor, nullptr)) {
      attributes_.lpSecurityDescriptor = nullptr;
    }
  }
  ~UserOwned() {
    if (attributes_.lpSecurityDescriptor) LocalFree(attributes_.lpSecurityDescriptor);
  }
  UserOwned(const UserOwned&) = delete;
  UserOwned& operator=(const UserOwned&) = delete;

  // None when the user cannot be named: what would be made then belongs to the
  // Administrators group, and nothing is made.
  SECURITY_ATTRIBUTES* attributes() {
    return attributes_.lpSecurityDescriptor ? &attributes_ : nullptr;
  }

  static std::string refusal(const std::string& path) {
    return "refused while elevated: " + plain_windows_path(path) +
           " would not belong to the user running Corvane, whose account cannot be read";
  }

 private:
  SECURITY_ATTRIBUTES attributes_{sizeof(SECURITY_ATTRIBUTES), nullptr, FALSE};
};

// Opens the folder that files are written, renamed or removed in, or (`to_make_in`) that a
// folder is made in.
Result<Folder> open_folder(SecurityCalls& calls, const std::string& folder,
                           bool to_make_in = false) {
  Folder out{UniqueHandle(), expected_path(folder)};
  const WideBuffer name = to_wide(out.path);
  out.handle.reset(CreateFileW(wide_ptr(name), FILE_READ_ATTRIBUTES | READ_CONTROL | SYNCHRONIZE,
                               kShareFolder, nullptr, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!out.handle) return last_error();
  if (auto checked = verify(out.handle.get(), out.path, OpenedAs::Folder); !checked) {
    return Error{checked.error()};
  }
  if (auto users = check_users_folder(calls, out.handle.get(), out.path, to_make_in); !users) {
    return Error{users.error()};
  }
  return out;
}

struct WritableFile {
  UniqueHandle handle;
  bool created = false;
};

// Opens the file for writing without truncating it, or creates it new. A file that
// fails the check is left untouched, or, when this call created it, deleted through
// its handle.
Result<WritableFile> open_for_write(SecurityCalls& calls, const std::string& path, DWORD access,
                                    DWORD share) {
  const WideBuffer name = to_wide(path);
  for (int attempt = 0; attempt < 2; ++attempt) {
    WritableFile out;
    out.handle.reset(CreateFileW(wide_ptr(name), access | FILE_READ_ATTRIBUTES, share, nullptr,
                                 OPEN_EXISTING, kNoFollow, nullptr));
    if (!out.handle) {
      if (GetLastError() != ERROR_FILE_NOT_FOUND) return last_error();
      UserOwned owned(calls, UserOwned::Kind::File);
      if (!owned.attributes()) return make_error(UserOwned::refusal(path));
      out.handle.reset(calls.create_file(wide_ptr(name), access | DELETE | FILE_READ_ATTRIBUTES,
                                         share, owned.attributes(), CREATE_NEW, kNoFollow));
      if (!out.handle) {
        if (GetLastError() == ERROR_FILE_EXISTS) continue;  // made meanwhile: open it
        return last_error();
      }
      out.created = true;
    }
    if (auto checked = verify(out.handle.get(), path, OpenedAs::Write); !checked) {
      if (out.created) delete_through(out.handle.get());
      return Error{checked.error()};
    }
    return out;
  }
  return make_error(error_text(ERROR_FILE_EXISTS));
}

Status truncate(HANDLE handle) {
  LARGE_INTEGER start{};
  if (!SetFilePointerEx(handle, start, nullptr, FILE_BEGIN) || !SetEndOfFile(handle))
    return last_error();
  return ok_status();
}

// Opens an existing name to rename or delete it (a link there is the link itself); none
// when there is no such name.
Result<std::optional<UniqueHandle>> open_entry(const std::string& path) {
  const WideBuffer name = to_wide(path);
  UniqueHandle handle(CreateFileW(wide_ptr(name), DELETE | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                                  kShareAll, nullptr, OPEN_EXISTING, kNoFollow, nullptr));
  if (!handle) {
    if (GetLastError() == ERROR_FILE_NOT_FOUND) return std::optional<UniqueHandle>();
    return last_error();
  }
  if (auto checked = verify(handle.get(), path, OpenedAs::Entry); !checked) {
    return Error{checked.error()};
  }
  return std::optional<UniqueHandle>(std::move(handle));
}

// The name a rename is about to replace must be a plain file of one name, or none. The
// rename would replace a link or a second name rather than write through it, but a link
// where the program's own file should be is someone's doing: refused, and left as found.
// What cannot be opened, or is a folder, is left to the rename, which fails on it as
// before.
Status check_replaced(const std::string& path) {
  const WideBuffer name = to_wide(path);
  UniqueHandle handle(CreateFileW(wide_ptr(name), FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                                  OPEN_EXISTING, kNoFollow | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!handle) return ok_status();
  Result<OpenedObject> opened = describe(handle.get());
  if (!opened) return ok_status();
  return check_opened_object(
      path, *opened,
      opened->directory && !opened->reparse_point ? OpenedAs::Entry : OpenedAs::Write);
}

}  // namespace

Result<std::string> read_file(const std::string& path) {
  const std::string expected = expected_path(path);
  const WideBuffer name = to_wide(expected);
  UniqueHandle file(CreateFileW(wide_ptr(name), GENERIC_READ | FILE_READ_ATTRIBUTES, kShareAll,
                                nullptr, OPEN_EXISTING, kNoFollow, nullptr));
  if (!file) return last_error();
  if (auto checked = verify(file.get(), expected, OpenedAs::Read); !checked) {
    return Error{checked.error()};
  }
  return read_all(file.get());
}

std::optional<WriteFileFailure> write_file(SecurityCalls& calls, const std::string& path,
                                           std::string_view bytes, bool flush) {
  using Step = WriteFileFailure::Step;
  const std::string expected = expected_path(path);
  Result<Folder> folder = open_folder(calls, parent_path(expected));
  if (!folder) return WriteFileFailure{Step::Create, folder.error()};
  Result<WritableFile> file = open_for_write(calls, expected, GENERIC_WRITE, 0);
  if (!file) return WriteFileFailure{Step::Create, file.error()};
  if (auto emptied = truncate(file->handle.get()); !emptied) {
    return WriteFileFailure{Step::Create, emptied.error()};
  }
  if (auto written = write_all(file->handle.get(), bytes); !written) {
    return WriteFileFailure{Step::Write, written.error()};
  }
  if (flush && !FlushFileBuffers(file->handle.get())) {
    return WriteFileFailure{Step::Flush, last_error_text()};
  }
  return std::nullopt;
}

Status write_shared(SecurityCalls& calls, const std::string& path, std::string_view bytes,
                    bool truncate_first) {
  const std::string expected = expected_path(path);
  Result<Folder> folder = open_folder(calls, parent_path(expected));
  if (!folder) return Error{folder.error()};
  Result<WritableFile> file =
      open_for_write(calls, expected, truncate_first ? GENERIC_WRITE : FILE_APPEND_DATA, kShareAll);
  if (!file) return Error{file.error()};
  if (truncate_first) {
    if (auto emptied = truncate(file->handle.get()); !emptied) return emptied;
  }
  return write_all(file->handle.get(), bytes);
}

std::optional<AtomicWriteFailure> write_atomically(SecurityCalls& calls, const std::string& target,
                                                   const std::string& temp_path,
                                                   std::string_view bytes) {
  using Stage = AtomicWriteFailure::Stage;
  const std::string expected_target = expected_path(target);
  const std::string expected_temp = expected_path(temp_path);
  const std::string folder_path = parent_path(expected_target);
  if (!same_windows_path(parent_path(expected_temp), folder_path)) {
    return AtomicWriteFailure{Stage::CreateTemp,
                              "the temporary file must be in the target's folder"};
  }
  Result<Folder> folder = open_folder(calls, folder_path);
  if (!folder) return AtomicWriteFailure{Stage::CreateTemp, folder.error()};
  if (auto replaced = check_replaced(expected_target); !replaced) {
    return AtomicWriteFailure{Stage::CreateTemp, replaced.error()};
  }

  // A temporary file an earlier attempt left behind goes first (only its name: a link
  // there is removed itself), so the new one is always created, never truncated.
  Result<std::optional<UniqueHandle>> stale = open_entry(expected_temp);
  if (!stale) return AtomicWriteFailure{Stage::CreateTemp, stale.error()};
  if (*stale && !delete_through((*stale)->get())) {
    return AtomicWriteFailure{Stage::CreateTemp, last_error_text()};
  }
  stale->reset();  // closing it deletes it

  UserOwned owned(calls, UserOwned::Kind::File);
  if (!owned.attributes()) {
    return AtomicWriteFailure{Stage::CreateTemp, UserOwned::refusal(expected_temp)};
  }
  const WideBuffer name = to_wide(expected_temp);
  UniqueHandle temp(calls.create_file(wide_ptr(name), GENERIC_WRITE | DELETE | FILE_READ_ATTRIBUTES,
                                      0, owned.attributes(), CREATE_NEW, kNoFollow));
  if (!temp) return AtomicWriteFailure{Stage::CreateTemp, last_error_text()};
  // From here on the temporary file goes only through this handle: after a failure it is
  // deleted through it, after success it has become the target.
  auto fail = [&temp](Stage stage, std::string text) {
    delete_through(temp.get());
    return AtomicWriteFailure{stage, std::move(text)};
  };
  if (auto checked = verify(temp.get(), expected_temp, OpenedAs::Write); !checked) {
    return fail(Stage::CreateTemp, checked.error());
  }
  if (auto written = write_all(temp.get(), bytes); !written) {
    return fail(Stage::WriteTemp, written.error());
  }
  if (!FlushFileBuffers(temp.get())) return fail(Stage::SyncTemp, last_error_text());
  if (auto renamed = rename_through(temp.get(), expected_target); !renamed) {
    return fail(Stage::Rename, renamed.error());
  }
  return std::nullopt;
}

Status replace_file(SecurityCalls& calls, const std::string& from, const std::string& to) {
  const std::string expected_to = expected_path(to);
  Result<Folder> folder = open_folder(calls, parent_path(expected_to));
  if (!folder) return Error{folder.error()};
  Result<std::optional<UniqueHandle>> source = open_entry(expected_path(from));
  if (!source) return Error{source.error()};
  if (!*source) return make_error(error_text(ERROR_FILE_NOT_FOUND));
  return rename_through((*source)->get(), expected_to);
}

Status remove_file(SecurityCalls& calls, const std::string& path) {
  const std::string expected = expected_path(path);
  Result<Folder> folder = open_folder(calls, parent_path(expected));
  if (!folder) return Error{folder.error()};
  Result<std::optional<UniqueHandle>> entry = open_entry(expected);
  if (!entry) return Error{entry.error()};
  if (*entry && !delete_through((*entry)->get())) return last_error();
  return ok_status();
}

Status create_folder(SecurityCalls& calls, const std::string& path) {
  const std::string expected = expected_path(path);
  Result<Folder> parent = open_folder(calls, parent_path(expected), /*to_make_in=*/true);
  if (!parent) return Error{parent.error()};
  UserOwned owned(calls, UserOwned::Kind::Folder);
  if (!owned.attributes()) return make_error(UserOwned::refusal(expected));
  const WideBuffer name = to_wide(expected);
  if (!calls.create_folder(wide_ptr(name), owned.attributes()) &&
      GetLastError() != ERROR_ALREADY_EXISTS)
    return last_error();
  return ok_status();
}

}  // namespace corvane::win32::link_safe

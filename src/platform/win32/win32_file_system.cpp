// The Windows file system: exact flushing and rename-over through the Win32 API, UTF-16
// paths throughout. Elevated, every operation on data files goes through the link-safe
// variants instead.

#include "platform/win32/win32_file_system.h"

#include <windows.h>

#include "core/wide_string.h"
#include "platform/file_system.h"
#include "platform/paths.h"
#include "platform/win32/handle_io.h"
#include "platform/win32/link_safe_files.h"
#include "platform/win32/process_token.h"
#include "platform/win32/security_calls.h"
#include "platform/win32/unique_handle.h"
#include "platform/win32/wide_ptr.h"
#include "platform/win32/win32_error.h"

namespace corvane {
namespace {

// Reads GetLastError when it is called, so it must come straight after the failing call.
Error last_error() { return make_error(win32::last_error_text()); }

// A FileSystem built on Win32 calls. When calls_ is set, reads, writes, renames, removals and
// folder creation go to the link_safe variants with those calls, while the three path queries
// below always act on the name directly.
class Win32FileSystem final : public FileSystem {
 public:
  // `calls` none: links are followed, as any program of the user does.
  explicit Win32FileSystem(win32::SecurityCalls* calls) : calls_(calls) {}

  Result<std::string> read_file(const std::string& path) const override {
    if (calls_) return win32::link_safe::read_file(path);
    const WideBuffer name = to_wide(path);
    // Full sharing lets other processes keep writing to, renaming or deleting the file while it is
    // read.
    win32::UniqueHandle file(CreateFileW(win32::wide_ptr(name), GENERIC_READ,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return last_error();
    return win32::read_all(file.get());
  }

  Status write_file(const std::string& path, std::string_view bytes, bool flush) override {
    if (auto failed = write_file_steps(path, bytes, flush)) {
      return make_error(std::move(failed->text));
    }
    return ok_status();
  }

  std::optional<WriteFileFailure> write_file_steps(const std::string& path, std::string_view bytes,
                                                   bool flush) override {
    if (calls_) return win32::link_safe::write_file(*calls_, path, bytes, flush);
    using Step = WriteFileFailure::Step;
    const WideBuffer name = to_wide(path);
    // Share mode 0 keeps others out during the write; CREATE_ALWAYS empties an existing file or
    // makes a new one.
    win32::UniqueHandle file(CreateFileW(win32::wide_ptr(name), GENERIC_WRITE, 0, nullptr,
                                         CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    // Each failure names its step (create, write or flush) along with the system's text.
    if (!file) return WriteFileFailure{Step::Create, last_error().text};
    if (auto written = win32::write_all(file.get(), bytes); !written) {
      return WriteFileFailure{Step::Write, written.error()};
    }
    // The flush runs only when asked, since it waits until the data has reached the disk.
    if (flush && !FlushFileBuffers(file.get())) {
      return WriteFileFailure{Step::Flush, last_error().text};
    }
    return std::nullopt;
  }

  std::optional<AtomicWriteFailure> write_file_atomically(const std::string& target,
                                                          const std::string& temp_path,
                                                          std::string_view bytes) override {
    if (calls_) return win32::link_safe::write_atomically(*calls_, target, temp_path, bytes);
    return FileSystem::write_file_atomically(target, temp_path, bytes);
  }

  Status replace_file(const std::string& from, const std::string& to) override {
    if (calls_) return win32::link_safe::replace_file(*calls_, from, to);
    const WideBuffer source = to_wide(from);
    const WideBuffer target = to_wide(to);
    // REPLACE_EXISTING lets the rename replace the target, and WRITE_THROUGH returns only once the
    // move is on disk.
    if (!MoveFileExW(win32::wide_ptr(source), win32::wide_ptr(target),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return last_error();
    }
    return ok_status();
  }

  Status remove_file(const std::string& path) override {
    if (calls_) return win32::link_safe::remove_file(*calls_, path);
    const WideBuffer name = to_wide(path);
    // A file that is already gone counts as removed, so removing it twice succeeds.
    if (!DeleteFileW(win32::wide_ptr(name)) && GetLastError() != ERROR_FILE_NOT_FOUND)
      return last_error();
    return ok_status();
  }

  Status create_directories(const std::string& path) override {
    if (path.empty()) return ok_status();
    const WideBuffer name = to_wide(path);
    // An existing folder ends the recursion; an existing non-folder of that name is an error
    // carrying ERROR_ALREADY_EXISTS's text.
    const DWORD attributes = GetFileAttributesW(win32::wide_ptr(name));
    if (attributes != INVALID_FILE_ATTRIBUTES) {
      if (attributes & FILE_ATTRIBUTE_DIRECTORY) return ok_status();
      return make_error(win32::error_text(ERROR_ALREADY_EXISTS));
    }
    const std::string parent = parent_path(path);
    // Stop at a drive root ("C:") or a share; CreateDirectoryW reports what is wrong.
    if (!parent.empty() && parent != path && parent.back() != ':') {
      // Ancestors are made first: the recursion goes up to the nearest existing folder, or to a
      // parent ending in ':', and the folders are then created on the way back down.
      if (auto made = create_directories(parent); !made) return made;
    }
    // Only this final creation is link-safe; the attribute checks above follow the name as given.
    if (calls_) return win32::link_safe::create_folder(*calls_, path);
    // ERROR_ALREADY_EXISTS is accepted, so a folder made by another process between the check and
    // this call is not a failure.
    if (!CreateDirectoryW(win32::wide_ptr(name), nullptr) &&
        GetLastError() != ERROR_ALREADY_EXISTS) {
      return last_error();
    }
    return ok_status();
  }

  bool is_regular_file(const std::string& path) const override {
    const WideBuffer name = to_wide(path);
    // Opening the file follows links; a folder needs backup semantics to open at all.
    win32::UniqueHandle file(CreateFileW(win32::wide_ptr(name), 0,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(file.get(), &info)) return false;
    return (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
  }

  bool is_plain_file(const std::string& path) const override {
    const WideBuffer name = to_wide(path);
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(win32::wide_ptr(name), GetFileExInfoStandard, &data)) return false;
    // Unlike is_regular_file, the name is not opened here, so a reparse point such as a link
    // counts as not plain.
    return (data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
  }

  PathKind path_kind(const std::string& path) const override {
    const WideBuffer name = to_wide(path);
    // The attributes of the name itself (a link to a file counts as a file): reading it,
    // which follows the link or refuses to, tells the rest.
    const DWORD attributes = GetFileAttributesW(win32::wide_ptr(name));
    if (attributes == INVALID_FILE_ATTRIBUTES) {
      const DWORD error = GetLastError();
      // A missing name or a missing parent folder is None; any other failure, such as access
      // denied, is Other.
      return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? PathKind::None
                                                                            : PathKind::Other;
    }
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? PathKind::Folder : PathKind::File;
  }

  Status write_shared(const std::string& path, std::string_view bytes, bool truncate) override {
    if (calls_) return win32::link_safe::write_shared(*calls_, path, bytes, truncate);
    const WideBuffer name = to_wide(path);
    win32::UniqueHandle file(
        CreateFileW(win32::wide_ptr(name), truncate ? GENERIC_WRITE : FILE_APPEND_DATA,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    truncate ? CREATE_ALWAYS : OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return last_error();
    return win32::write_all(file.get(), bytes);
  }

 private:
  win32::SecurityCalls* calls_;
};

}  // namespace

namespace win32 {

// refuse_links selects the shared system SecurityCalls, which turns on the link-safe paths; false
// gives a file system that follows links.
std::unique_ptr<FileSystem> make_file_system(bool refuse_links) {
  return std::make_unique<Win32FileSystem>(refuse_links ? &system_security_calls() : nullptr);
}

// Only a pointer to calls is kept, so the caller's object must outlive the file system returned.
std::unique_ptr<FileSystem> make_file_system(SecurityCalls& calls) {
  return std::make_unique<Win32FileSystem>(&calls);
}

}  // namespace win32

FileSystem& system_file_system() {
  // Decided once, on first use: an elevated process gets the link-safe file system with the
  // system's SecurityCalls.
  static Win32FileSystem fs(win32::process_is_elevated() ? &win32::system_security_calls()
                                                         : nullptr);
  return fs;
}

}  // namespace corvane

#include "setup/win32/win32_setup_system.h"

#include <windows.h>

#include <chrono>

#include "core/wide_string.h"
#include "platform/file_system.h"
#include "platform/link_refusal.h"
#include "platform/process_runner.h"
#include "platform/win32/handle_io.h"
#include "platform/win32/process_token.h"
#include "platform/win32/unique_handle.h"
#include "platform/win32/wide_ptr.h"
#include "platform/win32/win32_file_system.h"
#include "platform/win32/win32_error.h"
#include "setup/win32/detached_process.h"
#include "setup/win32/embedded_payload.h"
#include "setup/win32/process_stop.h"
#include "setup/win32/shell_link.h"

namespace corvane::setup {
namespace {

// Restoring stock values touches the power plan and the GPU driver; it takes seconds,
// never this long.
constexpr std::chrono::milliseconds kSafeStockWait{30000};

// Written as the program writes its own files: beside the target as "<name>.tmp", then
// renamed into place, so the target is never opened for writing. An elevated installer's
// file system also refuses a target that is a link or has a second name, and a folder on
// the way that is a link (platform/win32/link_safe_files.h).
Status write_new_file(FileSystem& files, const std::string& target, std::string_view bytes) {
  if (auto failed = write_atomically(files, target, target + ".tmp", bytes)) {
    return make_error(std::move(failed->text));
  }
  return ok_status();
}

// The installer's own file, read through whatever path started it: its bytes are the
// user's either way.
Result<std::string> read_through(const std::string& path) {
  const WideBuffer name = to_wide(path);
  win32::UniqueHandle file(CreateFileW(win32::wide_ptr(name), GENERIC_READ,
                                       FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return make_error(win32::last_error_text());
  return win32::read_all(file.get());
}

}  // namespace

Win32SetupSystem::Win32SetupSystem() : Win32SetupSystem(win32::process_is_elevated()) {}

Win32SetupSystem::Win32SetupSystem(bool elevated, CleanupStarter starter)
    : elevated_(elevated),
      files_(win32::make_file_system(elevated)),
      start_cleanup_(starter ? std::move(starter) : CleanupStarter(start_self_cleanup_command)) {}

const Environment& Win32SetupSystem::environment() const { return system_environment(); }
FileSystem& Win32SetupSystem::files() { return *files_; }
Registry& Win32SetupSystem::registry() { return system_registry(); }
std::string_view Win32SetupSystem::payload() const { return embedded_payload(); }

StopOutcome Win32SetupSystem::stop_running_instances() {
  return stop_running_copies(L"corvane.exe");
}

ProcessResult Win32SetupSystem::run_safe_stock(const std::string& program) {
  ProcessRequest request;
  request.program = program;
  request.arguments = {"--safe-stock"};
  request.timeout = kSafeStockWait;
  // The user's own program, started as its shortcut starts it: it finds its snapshot
  // where its environment says, like the copy that wrote it. What it starts itself gets
  // an environment of the program's own making.
  request.inherit_environment = true;
  return system_process_runner().run(request);
}

std::optional<std::uint64_t> Win32SetupSystem::file_size(const std::string& path) {
  const WideBuffer wide = to_wide(path);
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(win32::wide_ptr(wide), GetFileExInfoStandard, &data)) {
    return std::nullopt;
  }
  return (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

Status Win32SetupSystem::launch_detached(const std::string& program,
                                         const std::string& working_dir) {
  return start_detached_program(program, working_dir);
}

void Win32SetupSystem::start_self_cleanup(const SelfCleanup& cleanup) {
  // An elevated cmd.exe deleting by path after the installer has ended would follow a
  // link the user put in the folder's place meanwhile.
  if (elevated_) return;
  start_cleanup_(cleanup);
}

Status Win32SetupSystem::copy_file(const std::string& from, const std::string& to) {
  Result<std::string> bytes = read_through(from);
  if (!bytes) return Error{bytes.error()};
  return write_new_file(files(), to, bytes.value());
}

Status Win32SetupSystem::create_shortcut(const ShortcutRequest& request) {
  Result<std::string> bytes = shell_link_bytes(request);
  if (!bytes) return Error{bytes.error()};
  return write_new_file(files(), request.link_path, bytes.value());
}

// Opened through every link on the way (the shell's folder may be one), without write
// access; its owner is read from the same handle.
Result<FolderPlace> Win32SetupSystem::locate_folder(const std::string& folder) {
  const WideBuffer name = to_wide(folder);
  win32::UniqueHandle handle(
      CreateFileW(win32::wide_ptr(name), FILE_READ_ATTRIBUTES | READ_CONTROL | SYNCHRONIZE,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                  FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!handle) return make_error(win32::last_error_text());
  Result<std::string> where = win32::final_path(handle.get());
  if (!where) return Error{where.error()};
  return FolderPlace{plain_windows_path(where.value()),
                     folder_owner(win32::owner_sid_of(handle.get()), win32::token_user_sid()),
                     win32::token_profile_folder()};
}

}  // namespace corvane::setup

#include "setup/win32/win32_setup_system.h"

#include <windows.h>

#include <chrono>

#include "platform/process_runner.h"
#include "platform/win32/wide_ptr.h"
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

}  // namespace

const Environment& Win32SetupSystem::environment() const { return system_environment(); }
FileSystem& Win32SetupSystem::files() { return system_file_system(); }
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
  start_self_cleanup_command(cleanup);
}

Status Win32SetupSystem::copy_file(const std::string& from, const std::string& to) {
  const WideBuffer source = to_wide(from);
  const WideBuffer target = to_wide(to);
  if (!CopyFileW(win32::wide_ptr(source), win32::wide_ptr(target), FALSE)) {
    return make_error(win32::last_error_text());
  }
  return ok_status();
}

Status Win32SetupSystem::create_shortcut(const ShortcutRequest& request) {
  return write_shell_link(request);
}

}  // namespace corvane::setup

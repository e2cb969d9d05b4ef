#include "setup/win32/detached_process.h"

#include <windows.h>

#include <string>

#include "core/wide_string.h"
#include "platform/child_environment.h"
#include "platform/command_line.h"
#include "platform/win32/unique_handle.h"
#include "platform/win32/wide_ptr.h"
#include "platform/win32/win32_error.h"

namespace corvane::setup {
namespace {

// CreateProcessW, leaving the installer's job when the job allows it: a job that ends
// its processes with its last handle would otherwise end these too.
bool create_process(const std::wstring& application, std::wstring command_line,
                    const std::wstring& working_dir, DWORD flags, void* environment,
                    STARTUPINFOW& startup) {
  PROCESS_INFORMATION info{};
  const auto attempt = [&](DWORD extra) {
    return CreateProcessW(application.c_str(), command_line.data(), nullptr, nullptr, FALSE,
                          flags | extra, environment, working_dir.c_str(), &startup, &info) != 0;
  };
  BOOL in_job = FALSE;
  const bool started = (IsProcessInJob(GetCurrentProcess(), nullptr, &in_job) && in_job &&
                        attempt(CREATE_BREAKAWAY_FROM_JOB)) ||
                       attempt(0);
  if (!started) return false;
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  return true;
}

}  // namespace

// The installed program keeps the installer's environment: it is the user's own program,
// started as its shortcut starts it, and looks for its data where its environment says.
Status start_detached_program(const std::string& program, const std::string& working_dir) {
  const auto line = build_command_line(program, {});
  if (!line) return make_error(win32::error_text(ERROR_INVALID_NAME));
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  if (!create_process(win32::widen(program), win32::widen(*line), win32::widen(working_dir),
                      CREATE_UNICODE_ENVIRONMENT, nullptr, startup)) {
    return make_error(win32::last_error_text());
  }
  return ok_status();
}

std::wstring self_cleanup_command() {
  return std::wstring(L"ping -n 3 127.0.0.1 >nul & del /f /q \"%") + kCleanupFileVariable +
         L"%\" & rmdir \"%" + kCleanupFolderVariable + L"%\" 2>nul";
}

void start_self_cleanup_command(const SelfCleanup& cleanup) {
  // The environment built from the system's values (no variable of the user's: PATH
  // decides which "ping" cmd.exe runs) with the two paths the command deletes; its folder
  // is System32, where cmd.exe is taken from and started.
  ChildEnvironment environment = system_child_environment();
  set_child_variable(environment, win32::narrow(kCleanupFileVariable, wcslen(kCleanupFileVariable)),
                     cleanup.uninstaller);
  set_child_variable(environment,
                     win32::narrow(kCleanupFolderVariable, wcslen(kCleanupFolderVariable)),
                     cleanup.folder);
  WideBuffer block = to_wide(environment_block(environment.variables));
  const std::wstring folder = win32::widen(environment.folder);
  const std::wstring cmd = folder + L"\\cmd.exe";
  // /D: no AutoRun commands; /V:OFF: no delayed expansion of "!"; /S /C "...": cmd.exe
  // drops the outer quotes and runs the rest as it stands.
  const std::wstring line = L"\"" + cmd + L"\" /D /V:OFF /S /C \"" + self_cleanup_command() + L"\"";

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  // The working folder is System32, never the install folder, which must be removable.
  (void)create_process(cmd, line, folder, CREATE_NO_WINDOW | CREATE_UNICODE_ENVIRONMENT,
                       block.data(), startup);
}

}  // namespace corvane::setup

#include "setup/win32/detached_process.h"

#include <windows.h>

#include <algorithm>
#include <vector>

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

std::wstring system_folder() {
  wchar_t buffer[MAX_PATH];
  const UINT n = GetSystemDirectoryW(buffer, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return L"C:\\Windows\\System32";
  return std::wstring(buffer, n);
}

bool same_variable_name(std::wstring_view entry, std::wstring_view name) {
  if (entry.size() <= name.size() || entry[name.size()] != L'=') return false;
  return CompareStringOrdinal(entry.data(), static_cast<int>(name.size()), name.data(),
                              static_cast<int>(name.size()), TRUE) == CSTR_EQUAL;
}

// This process's environment with the two variables set, as a sorted block.
std::vector<wchar_t> environment_with(
    const std::vector<std::pair<std::wstring, std::wstring>>& added) {
  std::vector<std::wstring> entries;
  if (wchar_t* block = GetEnvironmentStringsW()) {
    for (const wchar_t* p = block; *p; p += wcslen(p) + 1) {
      const std::wstring_view entry(p);
      const bool replaced = std::any_of(added.begin(), added.end(), [&](const auto& v) {
        return same_variable_name(entry, v.first);
      });
      if (!replaced) entries.emplace_back(entry);
    }
    FreeEnvironmentStringsW(block);
  }
  for (const auto& [name, value] : added) entries.push_back(name + L"=" + value);
  // Windows expects the block sorted by name without regard to case.
  std::stable_sort(
      entries.begin(), entries.end(), [](const std::wstring& a, const std::wstring& b) {
        return CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_LESS_THAN;
      });
  std::vector<wchar_t> out;
  for (const std::wstring& e : entries) {
    out.insert(out.end(), e.begin(), e.end());
    out.push_back(L'\0');
  }
  out.push_back(L'\0');
  return out;
}

}  // namespace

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
  const std::wstring folder = system_folder();
  const std::wstring cmd = folder + L"\\cmd.exe";
  // /D: no AutoRun commands; /V:OFF: no delayed expansion of "!"; /S /C "...": cmd.exe
  // drops the outer quotes and runs the rest as it stands.
  const std::wstring line = L"\"" + cmd + L"\" /D /V:OFF /S /C \"" + self_cleanup_command() + L"\"";
  std::vector<wchar_t> environment = environment_with({
      {kCleanupFileVariable, win32::widen(cleanup.uninstaller)},
      {kCleanupFolderVariable, win32::widen(cleanup.folder)},
  });

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  // The working folder is System32, never the install folder, which must be removable.
  (void)create_process(cmd, line, folder, CREATE_NO_WINDOW | CREATE_UNICODE_ENVIRONMENT,
                       environment.data(), startup);
}

}  // namespace corvane::setup

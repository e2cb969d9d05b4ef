// corvane_setup.exe: the installer's entry point.

#include <windows.h>
#include <shellapi.h>

#include <cwchar>
#include <string>
#include <vector>

#include "core/wide_string.h"
#include "setup/setup_entry.h"
#include "setup/win32/setup_console.h"
#include "setup/win32/win32_setup_system.h"

namespace {

// Gives the process's arguments as UTF-8, leaving out index 0 (the program name); if the command
// line cannot be split, the list is empty and setup runs as if no arguments were given.
std::vector<std::string> arguments() {
  int count = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> out;
  if (!argv) return out;
  for (int i = 1; i < count; ++i) {
    out.push_back(
        corvane::from_wide(reinterpret_cast<const char16_t*>(argv[i]), std::wcslen(argv[i])));
  }
  // The array is freed only after every element has been converted, since the converted strings
  // are built from its pointers.
  LocalFree(argv);
  return out;
}

// Sends setup's console output and its window run to the Win32 console and window code.
class Win32SetupShell final : public corvane::setup::SetupShell {
 public:
  void write_out(std::string_view text) override { corvane::setup::write_console_out(text); }
  void write_err(std::string_view text) override { corvane::setup::write_console_err(text); }
  corvane::Status run_window(const corvane::WindowOptions& options,
                             corvane::CreateWindowApp create_app) override {
    return corvane::run_window(options, std::move(create_app));
  }
};

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  // Libraries loaded from here on come from System32 only: the installer typically
  // starts from Downloads, where anything may lie beside it.
  SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
  corvane::setup::Win32SetupSystem system;
  Win32SetupShell shell;
  // run_setup's return value becomes the process's exit code; system and shell live for the whole
  // run.
  return corvane::setup::run_setup(arguments(), system, shell);
}

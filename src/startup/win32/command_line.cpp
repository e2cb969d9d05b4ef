/*
 * Reads the process arguments as wide strings, skips the program name, converts each one strictly
 * from UTF-16 and frees the Windows array.
 */
#include "startup/win32/command_line.h"

#include <windows.h>
#include <shellapi.h>

#include <cwchar>

#include "core/wide_string.h"

namespace corvane {

std::vector<Argument> read_command_line_arguments() {
  int count = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<Argument> args;
  // A failed split yields no arguments.
  if (!argv) return args;
  for (int i = 1; i < count; ++i) {
    args.push_back(
        from_wide_strict(reinterpret_cast<const char16_t*>(argv[i]), std::wcslen(argv[i])));
  }
  LocalFree(argv);
  return args;
}

}  // namespace corvane

// corvane.exe: the Windows entry point. Everything it does is the start-up routine over
// the real system.

#include <windows.h>

#include "startup/launch_options.h"
#include "startup/startup_platform.h"
#include "startup/win32/command_line.h"
#include "startup/win32/win32_system.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  // Libraries loaded from here on come from System32 only, never from the program's
  // folder (which the elevated copy shares with whoever installed it) or PATH.
  SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
  corvane::Win32System platform;
  return corvane::run_program(corvane::parse_launch_options(corvane::read_command_line_arguments()),
                              platform);
}

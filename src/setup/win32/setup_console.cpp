#include "setup/win32/setup_console.h"

#include <windows.h>

#include "platform/win32/std_handle_writer.h"

namespace corvane::setup {
namespace {

void write_to(DWORD which, std::string_view text) {
  // Under Wine from a Linux shell AttachConsole fails, yet the standard handles are the
  // shell's pipe or terminal and work with WriteFile.
  AttachConsole(ATTACH_PARENT_PROCESS);
  write_std_handle(which, text);
}

}  // namespace

void write_console_out(std::string_view text) { write_to(STD_OUTPUT_HANDLE, text); }
void write_console_err(std::string_view text) { write_to(STD_ERROR_HANDLE, text); }

}  // namespace corvane::setup

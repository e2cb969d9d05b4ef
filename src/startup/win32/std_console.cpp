/*
 * Writes one-shot console text to the process's standard output or standard error through
 * write_std_handle.
 */
#include "startup/win32/std_console.h"

#include "platform/win32/std_handle_writer.h"

namespace corvane {

void StdConsole::out(std::string_view text) { write_std_handle(STD_OUTPUT_HANDLE, text); }
void StdConsole::err(std::string_view text) { write_std_handle(STD_ERROR_HANDLE, text); }

}  // namespace corvane

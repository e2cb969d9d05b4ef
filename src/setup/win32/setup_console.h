#pragma once
// The installer's console output. It is a window program: before writing it attaches to
// its parent's console, if there is one. Text reaches a pipe or a file as UTF-8 bytes.

#include <string_view>

namespace corvane::setup {

void write_console_out(std::string_view text);
void write_console_err(std::string_view text);

}  // namespace corvane::setup

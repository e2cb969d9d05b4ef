#pragma once

#include <vector>

#include "startup/launch_options.h"

namespace corvane {

// The process's arguments after the program name, read as UTF-16 (CommandLineToArgvW):
// MinGW's narrow argv mangles non-ASCII paths.
std::vector<Argument> read_command_line_arguments();

}  // namespace corvane

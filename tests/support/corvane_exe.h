#pragma once
// Runs the built corvane.exe (from CORVANE_TEST_BIN_DIR) as a user starts it, with this
// process's environment, and waits for it.

#include <string>
#include <vector>

#include "platform/process_runner.h"

namespace corvane::test {

ProcessResult run_corvane_exe(std::vector<std::string> arguments);

}  // namespace corvane::test

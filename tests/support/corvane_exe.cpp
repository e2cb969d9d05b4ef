#ifdef _WIN32
#include "support/corvane_exe.h"

#include "platform/environment.h"
#include "platform/paths.h"

namespace corvane::test {

ProcessResult run_corvane_exe(std::vector<std::string> arguments) {
  ProcessRequest request;
  request.program =
      join_path(system_environment().variable("CORVANE_TEST_BIN_DIR").value_or("."), "corvane.exe");
  request.arguments = std::move(arguments);
  request.timeout = std::chrono::milliseconds(60000);
  // Started as the user starts it: with this process's environment (the tests point
  // LOCALAPPDATA at folders of their own) and current folder.
  request.inherit_environment = true;
  return system_process_runner().run(request);
}

}  // namespace corvane::test
#endif

#pragma once
// Helpers for the Windows tests that run the stand-in tools and load the stand-in
// nvml.dll: where they were built, scoped environment variables that script them, and
// reading back what a stand-in tool received.
#ifdef _WIN32

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/child_environment.h"

namespace corvane::test {

// CORVANE_TEST_BIN_DIR as a full Windows path (drive letter and backslashes).
std::string test_bin_dir();

// Sets a variable of this process (seen by the children it starts) for the scope.
class ScopedVariable {
 public:
  ScopedVariable(const std::string& name, const std::string& value);
  ~ScopedVariable();
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  std::string name_;
};

struct ToolRun {
  std::vector<std::string> arguments;    // exactly as the tool's own argument splitting saw them
  std::string folder;                    // its current folder
  std::vector<std::string> environment;  // its environment's "name=value" entries
  std::size_t stdin_bytes = 0;
  bool finished = false;  // reached its end (was not terminated)
};

// The runs a stand-in tool appended to its log file.
std::vector<ToolRun> read_tool_log(const std::string& path);

// The value of a variable in a run's environment (names compare without regard to ASCII
// case); none when it had no such variable.
std::optional<std::string> run_variable(const ToolRun& run, const std::string& name);

// Copies the stand-in tool `name` ("powershell.exe", "ryzenadj.exe") to `path`, with each
// setting ("LOG", "STDOUT", ...) in a file beside the copy: started with the environment
// the program builds, the copy sees no CORVANE_FAKE_* variable. False when it failed.
bool place_stand_in(const std::string& name, const std::string& path,
                    const std::vector<std::pair<std::string, std::string>>& settings);

// The environment the program gives the tools it starts (system_child_environment()), with
// the CORVANE_FAKE_* variables this process has now: they script the stand-ins.
ChildEnvironment tool_environment();

// The stand-in ryzenadj.exe as built, in test_bin_dir().
std::string stand_in_ryzenadj();

// Where the stand-in ryzenadj.exe logs its runs for the scope: "ryzenadj.log" in
// `folder`, named to the tool through CORVANE_FAKE_RYZENADJ_LOG.
class RyzenAdjLog {
 public:
  explicit RyzenAdjLog(const std::string& folder);

  const std::string& path() const { return path_; }
  std::vector<ToolRun> runs() const { return read_tool_log(path_); }

 private:
  std::string path_;
  ScopedVariable variable_;
};

}  // namespace corvane::test

#endif

#pragma once
// Helpers for the Windows tests that run the stand-in tools and load the stand-in
// nvml.dll: where they were built, scoped environment variables that script them, and
// reading back what a stand-in tool received.
#ifdef _WIN32

#include <string>
#include <vector>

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
  std::vector<std::string> arguments;  // exactly as the tool's own argument splitting saw them
  std::size_t stdin_bytes = 0;
  bool finished = false;  // reached its end (was not terminated)
};

// The runs a stand-in tool appended to its log file.
std::vector<ToolRun> read_tool_log(const std::string& path);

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

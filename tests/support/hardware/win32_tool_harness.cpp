#ifdef _WIN32
#include "support/hardware/win32_tool_harness.h"

#include <windows.h>

#include <cstdlib>

#include "core/wide_string.h"
#include "platform/environment.h"
#include "platform/file_system.h"
#include "platform/paths.h"

namespace corvane::test {

std::string test_bin_dir() {
  const std::string raw = system_environment().variable("CORVANE_TEST_BIN_DIR").value_or(".");
  const WideBuffer wide = to_wide(raw);
  wchar_t full[MAX_PATH * 4];
  const DWORD n =
      GetFullPathNameW(reinterpret_cast<const wchar_t*>(wide.data()), MAX_PATH * 4, full, nullptr);
  if (n == 0 || n >= MAX_PATH * 4) return raw;
  return from_wide(reinterpret_cast<const char16_t*>(full), n);
}

ScopedVariable::ScopedVariable(const std::string& name, const std::string& value) : name_(name) {
  SetEnvironmentVariableW(reinterpret_cast<const wchar_t*>(to_wide(name).data()),
                          reinterpret_cast<const wchar_t*>(to_wide(value).data()));
}

ScopedVariable::~ScopedVariable() {
  SetEnvironmentVariableW(reinterpret_cast<const wchar_t*>(to_wide(name_).data()), nullptr);
}

std::vector<ToolRun> read_tool_log(const std::string& path) {
  std::vector<ToolRun> runs;
  const std::string text = system_file_system().read_file(path).value_or("");
  std::size_t at = 0;
  const auto line = [&]() {
    const std::size_t end = text.find('\n', at);
    std::string out = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    at = end == std::string::npos ? text.size() : end + 1;
    return out;
  };
  while (at < text.size()) {
    const std::string head = line();
    if (head.rfind("RUN ", 0) == 0) {
      ToolRun run;
      const int count = std::atoi(head.c_str() + 4);
      for (int i = 0; i < count; ++i) {
        const std::size_t space = text.find(' ', at);
        const std::size_t length = std::strtoull(text.c_str() + at, nullptr, 10);
        run.arguments.push_back(text.substr(space + 1, length));
        at = space + 1 + length + 1;
      }
      runs.push_back(run);
    } else if (head.rfind("STDIN ", 0) == 0 && !runs.empty()) {
      runs.back().stdin_bytes = std::strtoull(head.c_str() + 6, nullptr, 10);
    } else if (head == "END" && !runs.empty()) {
      runs.back().finished = true;
    }
  }
  return runs;
}

std::string stand_in_ryzenadj() { return join_path(test_bin_dir(), "ryzenadj.exe"); }

RyzenAdjLog::RyzenAdjLog(const std::string& folder)
    : path_(join_path(folder, "ryzenadj.log")), variable_("CORVANE_FAKE_RYZENADJ_LOG", path_) {}

}  // namespace corvane::test
#endif

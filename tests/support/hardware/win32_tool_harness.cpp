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
  // Falls back to "." when the variable is unset, so the current folder is resolved instead.
  const std::string raw = system_environment().variable("CORVANE_TEST_BIN_DIR").value_or(".");
  const WideBuffer wide = to_wide(raw);
  wchar_t full[MAX_PATH * 4];
  const DWORD n =
      GetFullPathNameW(reinterpret_cast<const wchar_t*>(wide.data()), MAX_PATH * 4, full, nullptr);
  // GetFullPathNameW returns 0 on failure, or the size it would need when the buffer is too small;
  // in both cases the unresolved text is returned as it came.
  if (n == 0 || n >= MAX_PATH * 4) return raw;
  return from_wide(reinterpret_cast<const char16_t*>(full), n);
}

// Converts both texts to UTF-16 and sets the variable on this process, so every child started
// inside the scope inherits it.
ScopedVariable::ScopedVariable(const std::string& name, const std::string& value) : name_(name) {
  SetEnvironmentVariableW(reinterpret_cast<const wchar_t*>(to_wide(name).data()),
                          reinterpret_cast<const wchar_t*>(to_wide(value).data()));
}

ScopedVariable::~ScopedVariable() {
  // Passing null deletes the variable rather than restoring any value it had before the scope
  // began.
  SetEnvironmentVariableW(reinterpret_cast<const wchar_t*>(to_wide(name_).data()), nullptr);
}

// The log is a sequence of heads: "RUN <n>" followed by n counted arguments, "ENV <n>" followed by
// n counted entries, "CWD <counted>", "STDIN <bytes>" and "END". Every head except RUN applies to
// the latest run and is dropped before the first RUN. A missing file reads as empty and gives no
// runs.
std::vector<ToolRun> read_tool_log(const std::string& path) {
  std::vector<ToolRun> runs;
  const std::string text = system_file_system().read_file(path).value_or("");
  std::size_t at = 0;
  // Returns the text up to the next line break and moves `at` past the break; a last line without
  // a break moves `at` to the end.
  const auto line = [&]() {
    const std::size_t end = text.find('\n', at);
    std::string out = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    at = end == std::string::npos ? text.size() : end + 1;
    return out;
  };
  // "<byte length> <bytes>" and its line end, from `from` on.
  const auto counted = [&](std::size_t from) {
    const std::size_t space = text.find(' ', from);
    if (space == std::string::npos) {
      at = text.size();  // cut off
      return std::string();
    }
    // The length is parsed from `from` up to the space. For example, "5 a b\nc\n" yields "a b\nc",
    // and `at` moves 1+1+5+1 bytes on, past the value and its line end. Values may therefore
    // contain line breaks. On a cut-off log, substr takes what is left and `at` may pass the end,
    // which stops the loop.
    const std::size_t length = std::strtoull(text.c_str() + from, nullptr, 10);
    at = space + 1 + length + 1;
    return text.substr(space + 1, length);
  };
  while (at < text.size()) {
    // CWD is tested before line() runs, because its value is counted and may hold a line break
    // that line() would split on.
    if (text.compare(at, 4, "CWD ") == 0 && !runs.empty()) {
      runs.back().folder = counted(at + 4);
      continue;
    }
    const std::string head = line();
    if (head.rfind("RUN ", 0) == 0) {
      ToolRun run;
      // atoi reads the count after "RUN "; a missing or non-numeric count gives 0, so the run has
      // no arguments.
      const int count = std::atoi(head.c_str() + 4);
      for (int i = 0; i < count; ++i) run.arguments.push_back(counted(at));
      runs.push_back(run);
    } else if (head.rfind("ENV ", 0) == 0 && !runs.empty()) {
      const int count = std::atoi(head.c_str() + 4);
      for (int i = 0; i < count; ++i) runs.back().environment.push_back(counted(at));
    } else if (head.rfind("STDIN ", 0) == 0 && !runs.empty()) {
      runs.back().stdin_bytes = std::strtoull(head.c_str() + 6, nullptr, 10);
    } else if (head == "END" && !runs.empty()) {
      runs.back().finished = true;
    }
  }
  return runs;
}

std::optional<std::string> run_variable(const ToolRun& run, const std::string& name) {
  // Only a to z are raised; other bytes compare as they are.
  const auto upper = [](std::string text) {
    for (char& c : text) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
  };
  for (const std::string& entry : run.environment) {
    const std::size_t equals = entry.find('=', 1);  // "=C:=C:\x" names the drive "=C:"
    // The first matching entry wins, and an entry with no '=' after its first character is
    // skipped.
    if (equals != std::string::npos && upper(entry.substr(0, equals)) == upper(name)) {
      return entry.substr(equals + 1);
    }
  }
  return std::nullopt;
}

bool place_stand_in(const std::string& name, const std::string& path,
                    const std::vector<std::pair<std::string, std::string>>& settings) {
  FileSystem& files = system_file_system();
  // The destination folder is created first, so CopyFileW can write into a fresh test folder.
  if (!files.create_directories(parent_path(path)).ok()) return false;
  const std::string source = join_path(test_bin_dir(), name);
  // FALSE lets the copy replace an existing file at `path`.
  if (!CopyFileW(reinterpret_cast<const wchar_t*>(to_wide(source).data()),
                 reinterpret_cast<const wchar_t*>(to_wide(path).data()), FALSE)) {
    return false;
  }
  for (const auto& [setting, value] : settings) {
    // Each setting goes into "<path>.<setting>", e.g. "...\ryzenadj.exe.LOG". The first failed
    // write returns false and leaves any earlier files in place.
    if (!files.write_file(path + "." + setting, value, false).ok()) return false;
  }
  return true;
}

ChildEnvironment tool_environment() {
  ChildEnvironment out = system_child_environment();
  if (wchar_t* block = GetEnvironmentStringsW()) {
    // The block is a run of NUL-terminated "name=value" strings that ends with an empty one, and
    // the loop stops there.
    for (const wchar_t* p = block; *p; p += wcslen(p) + 1) {
      const std::string entry = from_wide(reinterpret_cast<const char16_t*>(p), wcslen(p));
      const std::size_t equals = entry.find('=');
      // The prefix comparison is case-sensitive; entries without an '=' are skipped.
      if (entry.rfind("CORVANE_FAKE_", 0) == 0 && equals != std::string::npos) {
        set_child_variable(out, entry.substr(0, equals), entry.substr(equals + 1));
      }
    }
    FreeEnvironmentStringsW(block);
  }
  return out;
}

std::string stand_in_ryzenadj() { return join_path(test_bin_dir(), "ryzenadj.exe"); }

// `path_` is declared before `variable_`, so it is already set when the variable is given its
// value.
RyzenAdjLog::RyzenAdjLog(const std::string& folder)
    : path_(join_path(folder, "ryzenadj.log")), variable_("CORVANE_FAKE_RYZENADJ_LOG", path_) {}

}  // namespace corvane::test
#endif

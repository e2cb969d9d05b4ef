#pragma once
// Running installers under Wine the way a user does, and looking at what they left: a
// user of our own (folders under C:\setup-e2e with the characters that trouble command
// lines), the installer started as a separate process with a bounded wait, the files,
// the per-user registry, the shell links, and the record the fake program keeps.

#include <windows.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace corvane::test {

// The folder of the built programs.
std::string bin_dir();
std::string bin_file(const char* name);

// A user's folders, made fresh; the shell's folders (and the environment variables of
// the same meaning) point at them, the Desktop redirected away from the profile.
struct TestUser {
  std::string root;      // also USERPROFILE
  std::string local;     // Local AppData, LOCALAPPDATA
  std::string roaming;   // AppData, APPDATA
  std::string desktop;   // the shell's Desktop: root\OneDrive\Desktop
  std::string fake_log;  // where the fake program records its runs
  std::string install_dir() const;
  std::string program() const;
  std::string uninstaller() const;
  std::string start_menu_link() const;
  std::string desktop_link() const;
};
TestUser make_test_user(const std::string& name);

struct RunResult {
  bool exited = false;  // false: could not start, or still running at the deadline (ended)
  DWORD exit_code = 0;
  std::string error;
  std::string std_err;  // run_program_reading_errors only
};
// Starts the program with the arguments in `working_dir`, as a process of its own (no
// job), and waits for it at most `timeout`.
RunResult run_program(const std::string& program, const std::vector<std::string>& args,
                      const std::string& working_dir,
                      std::chrono::milliseconds timeout = std::chrono::milliseconds(120000));

// run_program with a wait of two minutes, the program's standard error kept in
// `working_dir`\stderr.txt and returned.
RunResult run_program_reading_errors(const std::string& program,
                                     const std::vector<std::string>& args,
                                     const std::string& working_dir);

bool file_exists(const std::string& path);
bool folder_exists(const std::string& path);
std::optional<std::string> read_bytes(const std::string& path);
void write_bytes(const std::string& path, const std::string& bytes);

// HKCU values; none when absent or of another type.
std::optional<std::string> reg_text(const std::string& key, const std::string& name);
std::optional<DWORD> reg_dword(const std::string& key, const std::string& name);
bool reg_key_exists(const std::string& key);

struct LinkInfo {
  std::string target;
  std::string working_dir;
};
std::optional<LinkInfo> read_shell_link(const std::string& path);

// One run of the fake program as it recorded it.
struct FakeRun {
  DWORD pid = 0;
  std::string cwd;
  std::string exe;
  std::vector<std::string> args;
};
std::vector<FakeRun> fake_runs(const TestUser& user);

// Polls `done` until it holds or `timeout` passes.
bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds timeout);

// Windows paths compare without regard to case.
bool same_path_text(const std::string& a, const std::string& b);

// Polls until no process of this prefix runs the image named `image` (say L"cmd.exe").
bool wait_until_none_runs(const wchar_t* image, std::chrono::milliseconds timeout);

// Ends every fake program this user's record names that still runs.
void end_fake_runs(const TestUser& user);

}  // namespace corvane::test

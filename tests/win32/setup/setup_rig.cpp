/*
 * Creates a throwaway user for installer tests and inspects what an installer left behind.
 * make_test_user makes fresh folders, then points the per-user shell folders in HKCU and the
 * matching environment variables at them. CreateProcessW is given a null environment, so
 * installers started afterwards through run_program or run_program_reading_errors inherit those
 * variables. run_with starts one process, optionally sends its standard error to an inheritable
 * file handle, and ends the process if it outlives the deadline. The remaining helpers read files,
 * HKCU values, shell links and the fake program's tab-separated log, or poll until a condition
 * holds.
 */
#include "setup_rig.h"

#include <objbase.h>
#include <objidl.h>
#include <shlobj.h>
#include <tlhelp32.h>

#include <thread>

#include "core/wide_string.h"
#include "platform/command_line.h"
#include "platform/environment.h"
#include "platform/file_system.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/win32/com_ptr.h"
#include "platform/win32/unique_handle.h"
#include "platform/win32/wide_ptr.h"
#include "platform/win32/win32_error.h"

namespace corvane::test {
namespace {

std::string narrow(const wchar_t* s) {
  // The length comes from wcslen, so the text ends at the first NUL; the cast relies on wchar_t
  // being 16 bits on Windows.
  return from_wide(reinterpret_cast<const char16_t*>(s), wcslen(s));
}

void set_variable(const char* name, const std::string& value) {
  // Only this process's environment changes, and any failure is ignored; children started later
  // inherit the value.
  SetEnvironmentVariableW(win32::widen(name).c_str(), win32::widen(value).c_str());
}

// Points one of the shell's per-user folders at `path`, as a redirection by OneDrive or
// by policy does; the installer asks the shell for its folders, not the environment.
// REG_SZ: the folder names hold a percent sign, which must not be expanded.
void set_shell_folder(const wchar_t* name, const std::string& path) {
  HKEY key = nullptr;
  // The key is opened or created; if that fails, the folder silently stays where it was.
  if (RegCreateKeyExW(HKEY_CURRENT_USER,
                      L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders",
                      0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS) {
    return;
  }
  const std::wstring value = win32::widen(path);
  // The size in bytes counts the terminating NUL, so a 10-character path is stored as (10 + 1) * 2
  // = 22 bytes.
  RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                 static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(key);
}

// Empty fields are kept: "a\tb\n" split on '\n' gives {"a\tb", ""}, and empty text gives one empty
// string. fake_runs drops such short pieces through its field count.
std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> out;
  std::string current;
  for (char c : text) {
    if (c == separator) {
      out.push_back(current);
      current.clear();
    } else {
      current.push_back(c);
    }
  }
  out.push_back(current);
  return out;
}

}  // namespace

std::string bin_dir() {
  // Without the variable, the built programs are looked for in the current directory.
  return system_environment().variable("CORVANE_TEST_BIN_DIR").value_or(".");
}
std::string bin_file(const char* name) { return join_path(bin_dir(), name); }

std::string TestUser::install_dir() const { return join_path(local, "Corvane"); }
std::string TestUser::program() const { return join_path(install_dir(), "corvane.exe"); }
std::string TestUser::uninstaller() const { return join_path(install_dir(), "uninstall.exe"); }
std::string TestUser::start_menu_link() const {
  return roaming + "\\Microsoft\\Windows\\Start Menu\\Programs\\Corvane.lnk";
}
std::string TestUser::desktop_link() const { return desktop + "\\Corvane.lnk"; }

TestUser make_test_user(const std::string& name) {
  TestUser user;
  // Fresh for every run: the prefix keeps what earlier runs installed.
  const std::string base = "C:\\setup-e2e\\" + name + "-" + std::to_string(GetCurrentProcessId()) +
                           "-" + std::to_string(GetTickCount64());
  // A quote, a percent sign, &, ^ and !: each means something to cmd.exe or PowerShell.
  user.root = base + "\\O'Brien 100% & ^! user";
  user.local = user.root + "\\AppData\\Local";
  user.roaming = user.root + "\\AppData\\Roaming";
  user.desktop = user.root + "\\OneDrive\\Desktop";
  // The log lies under base, beside the user's root rather than inside it.
  user.fake_log = base + "\\fake_corvane.log";
  FileSystem& fs = system_file_system();
  const std::string programs = user.roaming + "\\Microsoft\\Windows\\Start Menu\\Programs";
  (void)fs.create_directories(user.local);
  (void)fs.create_directories(programs);
  (void)fs.create_directories(user.desktop);
  (void)fs.create_directories(user.root + "\\Desktop");  // where the profile's Desktop would be
  // These HKCU values outlast the process and are seen by every process of the same user, so each
  // call overwrites the previous test's folders. The Desktop points away from root\Desktop, which
  // exists so that tests can check nothing lands there.
  set_shell_folder(L"Local AppData", user.local);
  set_shell_folder(L"AppData", user.roaming);
  set_shell_folder(L"Programs", programs);
  set_shell_folder(L"Desktop", user.desktop);
  set_variable("LOCALAPPDATA", user.local);
  set_variable("APPDATA", user.roaming);
  set_variable("USERPROFILE", user.root);
  set_variable("CORVANE_FAKE_CORVANE_LOG", user.fake_log);
  return user;
}

namespace {

// run_program, with the child's standard error going to `errors` when that is a handle
// (inheritable; the only handle the child inherits).
RunResult run_with(const std::string& program, const std::vector<std::string>& args,
                   const std::string& working_dir, std::chrono::milliseconds timeout,
                   HANDLE errors) {
  RunResult result;
  // An empty result means no command line could be built from the program path, and nothing is
  // started.
  const auto line = build_command_line(program, args);
  if (!line) {
    result.error = "bad program path";
    return result;
  }
  std::wstring command = win32::widen(*line);
  STARTUPINFOEXW startup{};
  startup.StartupInfo.cb = sizeof startup;
  std::vector<char> attributes;
  if (errors != nullptr) {
    // Only standard error is set, so the child's standard input and output handles are null.
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdError = errors;
    SIZE_T size = 0;
    // This first call only reports the size the list needs; the buffer is then sized to match it.
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    attributes.resize(size);
    startup.lpAttributeList = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributes.data());
    // The handle list limits inheritance to `errors`. Without it, bInheritHandles TRUE would pass
    // every inheritable handle of the test process to the child.
    if (!InitializeProcThreadAttributeList(startup.lpAttributeList, 1, 0, &size) ||
        !UpdateProcThreadAttribute(startup.lpAttributeList, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST,
                                   &errors, sizeof errors, nullptr, nullptr)) {
      result.error = win32::last_error_text();
      return result;
    }
  }
  PROCESS_INFORMATION info{};
  // Handles are inherited only when `errors` is given. EXTENDED_STARTUPINFO_PRESENT makes
  // CreateProcessW read lpAttributeList, and `command` is passed as a writable buffer because
  // CreateProcessW may modify it.
  const BOOL started =
      CreateProcessW(win32::widen(program).c_str(), command.data(), nullptr, nullptr,
                     errors != nullptr, errors != nullptr ? EXTENDED_STARTUPINFO_PRESENT : 0,
                     nullptr, win32::widen(working_dir).c_str(), &startup.StartupInfo, &info);
  // The list is deleted once CreateProcessW returns, whether or not the process started; its
  // storage in `attributes` lives until return.
  if (startup.lpAttributeList != nullptr) DeleteProcThreadAttributeList(startup.lpAttributeList);
  if (!started) {
    result.error = win32::last_error_text();
    return result;
  }
  win32::UniqueHandle process(info.hProcess);
  win32::UniqueHandle thread(info.hThread);
  // Any result other than WAIT_OBJECT_0, whether a timeout or a failed wait, ends the process and
  // leaves `exited` false.
  if (WaitForSingleObject(process.get(), static_cast<DWORD>(timeout.count())) != WAIT_OBJECT_0) {
    TerminateProcess(process.get(), 1);
    // Waits up to 5 s for the termination to finish before reporting.
    WaitForSingleObject(process.get(), 5000);
    result.error = "still running at the deadline";
    return result;
  }
  GetExitCodeProcess(process.get(), &result.exit_code);
  result.exited = true;
  return result;
}

}  // namespace

RunResult run_program(const std::string& program, const std::vector<std::string>& args,
                      const std::string& working_dir, std::chrono::milliseconds timeout) {
  return run_with(program, args, working_dir, timeout, nullptr);
}

RunResult run_program_reading_errors(const std::string& program,
                                     const std::vector<std::string>& args,
                                     const std::string& working_dir) {
  // CREATE_ALWAYS empties the file each run, so std_err holds only this run's output.
  const std::string path = join_path(working_dir, "stderr.txt");
  // The handle is created inheritable so that run_with can place it in the child's handle list.
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  win32::UniqueHandle errors(CreateFileW(win32::widen(path).c_str(), GENERIC_WRITE,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                         &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!errors) {
    RunResult result;
    result.error = win32::last_error_text();
    return result;
  }
  RunResult result =
      run_with(program, args, working_dir, std::chrono::milliseconds(120000), errors.get());
  // Closes this process's handle before reading; the child's copy closed when it exited.
  errors.reset();
  // A file that cannot be read yields an empty std_err, not an error.
  result.std_err = read_bytes(path).value_or("");
  return result;
}

bool file_exists(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(win32::widen(path).c_str());
  // A missing path and a directory both give false.
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool folder_exists(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(win32::widen(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::optional<std::string> read_bytes(const std::string& path) {
  auto bytes = system_file_system().read_file(path);
  if (!bytes) return std::nullopt;
  return std::move(bytes.value());
}

void write_bytes(const std::string& path, const std::string& bytes) {
  (void)system_file_system().write_file(path, bytes, false);
}

std::optional<std::string> reg_text(const std::string& key, const std::string& name) {
  RegistryValue value;
  if (system_registry().query_value(RegistryHive::CurrentUser, key, name, value) != reg::kSuccess) {
    return std::nullopt;
  }
  // A value of any other type gives none, just as a missing value does.
  if (value.type != reg::kTypeString) return std::nullopt;
  return registry_string_text(value);
}

std::optional<DWORD> reg_dword(const std::string& key, const std::string& name) {
  RegistryValue value;
  if (system_registry().query_value(RegistryHive::CurrentUser, key, name, value) != reg::kSuccess) {
    return std::nullopt;
  }
  if (value.type != reg::kTypeDword || value.data.size() != 4) return std::nullopt;
  DWORD out = 0;
  // The bytes are little-endian: {0x00, 0x04, 0x00, 0x00} is assembled from index 3 down to 0,
  // giving 0x400 = 1024.
  for (int i = 3; i >= 0; --i) out = (out << 8) | value.data[static_cast<std::size_t>(i)];
  return out;
}

bool reg_key_exists(const std::string& key) {
  return system_registry().open_key(RegistryHive::CurrentUser, key, false) == reg::kSuccess;
}

std::optional<LinkInfo> read_shell_link(const std::string& path) {
  // If COM is already set up in another mode, the call fails and CoUninitialize is skipped.
  // S_FALSE counts as success, so it is balanced by CoUninitialize.
  const HRESULT init = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  std::optional<LinkInfo> out;
  {
    win32::ComPtr<IShellLinkW> link;
    win32::ComPtr<IPersistFile> file;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                   link.out())) &&
        SUCCEEDED(link->QueryInterface(IID_IPersistFile, file.out())) &&
        SUCCEEDED(file->Load(win32::widen(path).c_str(), STGM_READ))) {
      wchar_t target[MAX_PATH] = {};
      wchar_t folder[MAX_PATH] = {};
      // SLGP_RAWPATH returns the stored target without expanding environment variables; both calls
      // must succeed for a result.
      if (SUCCEEDED(link->GetPath(target, MAX_PATH, nullptr, SLGP_RAWPATH)) &&
          SUCCEEDED(link->GetWorkingDirectory(folder, MAX_PATH))) {
        out = LinkInfo{narrow(target), narrow(folder)};
      }
    }
  }  // released before COM ends for the thread
  if (SUCCEEDED(init)) CoUninitialize();
  return out;
}

std::vector<FakeRun> fake_runs(const TestUser& user) {
  std::vector<FakeRun> runs;
  const auto text = read_bytes(user.fake_log);
  if (!text) return runs;
  // A full line reads pid, cwd, exe, a fourth field that is not kept, then the arguments. With
  // "10\tC:\\d\tC:\\d\\corvane.exe\tx\t--safe-stock" the pid is 10 and args is {"--safe-stock"}.
  // Exactly four fields give empty args, and lines with fewer fields, such as "pid\tquit" or the
  // empty last piece, are skipped.
  for (const std::string& line : split(*text, '\n')) {
    const std::vector<std::string> fields = split(line, '\t');
    if (fields.size() < 4) continue;
    FakeRun run;
    // std::stoul throws if the first field does not start with a number.
    run.pid = static_cast<DWORD>(std::stoul(fields[0]));
    run.cwd = fields[1];
    run.exe = fields[2];
    run.args.assign(fields.begin() + 4, fields.end());
    runs.push_back(std::move(run));
  }
  return runs;
}

bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // `done` is checked before the deadline, so a condition that holds on the last poll still
    // counts. Because of the 100 ms sleep, a false result can come up to about 100 ms after
    // `timeout`.
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

bool same_path_text(const std::string& a, const std::string& b) {
  const std::wstring wa = win32::widen(a);
  const std::wstring wb = win32::widen(b);
  // The comparison is ordinal and ignores case, and it does not normalize separators or short
  // names.
  return CompareStringOrdinal(wa.c_str(), -1, wb.c_str(), -1, TRUE) == CSTR_EQUAL;
}

bool wait_until_none_runs(const wchar_t* image, std::chrono::milliseconds timeout) {
  const auto runs = [image] {
    win32::UniqueHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    // A failed snapshot counts as "still running", so the wait keeps polling and returns false at
    // the deadline.
    if (!snapshot) return true;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot.get(), &entry); more;
         more = Process32NextW(snapshot.get(), &entry)) {
      // Only the executable's file name from the snapshot is compared, for every process visible
      // in the snapshot.
      if (CompareStringOrdinal(entry.szExeFile, -1, image, -1, TRUE) == CSTR_EQUAL) return true;
    }
    return false;
  };
  return wait_until([&] { return !runs(); }, timeout);
}

void end_fake_runs(const TestUser& user) {
  for (const FakeRun& run : fake_runs(user)) {
    // A recorded process that has ended, or whose id can no longer be opened, is skipped.
    win32::UniqueHandle process(OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, run.pid));
    if (!process) continue;
    // Only a fake still running under that id: its image is the installed corvane.exe.
    wchar_t image[MAX_PATH] = {};
    // On input this is the buffer's size in characters; QueryFullProcessImageNameW overwrites it
    // with the length it wrote.
    DWORD size = MAX_PATH;
    if (QueryFullProcessImageNameW(process.get(), 0, image, &size) &&
        same_path_text(narrow(image), run.exe)) {
      TerminateProcess(process.get(), 1);
      WaitForSingleObject(process.get(), 5000);
    }
  }
}

}  // namespace corvane::test

// A stand-in for corvane.exe inside a test installer. Each run appends one line to the
// file named by CORVANE_FAKE_CORVANE_LOG:
//   <process id> TAB <working folder> TAB <own path> TAB <argument count> [TAB <argument>]...
// With --safe-stock it ends at once; otherwise it stays running, like the real program,
// for CORVANE_FAKE_CORVANE_LIFETIME_MS (default 60000) at most, so that a test that
// forgets it leaves nothing behind for long.

#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

namespace {

std::wstring variable(const wchar_t* name) {
  std::vector<wchar_t> buffer(1 << 15);
  const DWORD n = GetEnvironmentVariableW(name, buffer.data(), static_cast<DWORD>(buffer.size()));
  if (n == 0 || n >= buffer.size()) return std::wstring();
  return std::wstring(buffer.data(), n);
}

std::string utf8(const std::wstring& wide) {
  if (wide.empty()) return std::string();
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), static_cast<int>(wide.size()),
                                    nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), static_cast<int>(wide.size()), out.data(), n,
                      nullptr, nullptr);
  return out;
}

void append_line(const std::string& line) {
  const std::wstring path = variable(L"CORVANE_FAKE_CORVANE_LOG");
  if (path.empty()) return;
  HANDLE file = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  CloseHandle(file);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  std::vector<std::wstring> args;
  for (int i = 1; argv && i < argc; ++i) args.emplace_back(argv[i]);
  if (argv) LocalFree(argv);

  wchar_t cwd[MAX_PATH] = {};
  GetCurrentDirectoryW(MAX_PATH, cwd);
  wchar_t self[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH);

  // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) about "\t" + text.
  std::string line = std::to_string(GetCurrentProcessId());
  for (const std::string& field : {utf8(cwd), utf8(self), std::to_string(args.size())}) {
    line += '\t';
    line += field;
  }
  bool safe_stock = false;
  for (const std::wstring& a : args) {
    line += '\t';
    line += utf8(a);
    safe_stock = safe_stock || a == L"--safe-stock";
  }
  append_line(line + "\n");
  if (safe_stock) return 0;

  const std::wstring lifetime = variable(L"CORVANE_FAKE_CORVANE_LIFETIME_MS");
  const DWORD ms =
      lifetime.empty() ? 60000 : static_cast<DWORD>(std::wcstoul(lifetime.c_str(), nullptr, 10));
  Sleep(ms);
  return 0;
}

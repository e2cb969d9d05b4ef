// A console program standing in for ryzenadj.exe or powershell.exe. Its behaviour comes
// from environment variables prefixed with its own name (CORVANE_FAKE_RYZENADJ_... or
// CORVANE_FAKE_POWERSHELL_...) or, for a copy that the program starts with an environment
// of its own making, from files beside the copy named after it and the setting
// ("powershell.exe.LOG" holds the log file's path):
//   LOG         file to which each run appends what it received (format below)
//   STDOUT      text written to standard output
//   STDERR      text written to standard error
//   CHATTY      this many bytes written to standard output first
//   SLEEP_MS    how long to wait before finishing
//   EXIT        exit code (decimal or 0x hexadecimal)
// Each run appends "RUN <argc>\n", then per argument "<byte length> <UTF-8 bytes>\n",
// then "CWD <byte length> <its current folder>\n", "ENV <count>\n" and per environment
// entry "<byte length> <name=value>\n", then "STDIN <bytes read before end of input>\n",
// and, once it finished waiting, "END\n".

#include <windows.h>
#include <shellapi.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "../fake_process_support.h"

using fake::utf8;

namespace {

std::wstring g_prefix;
std::wstring g_self;  // the full path of this copy

std::wstring setting_file(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::wstring();
  std::string bytes(4096, '\0');
  DWORD got = 0;
  ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr);
  CloseHandle(file);
  bytes.resize(got);
  const int n =
      MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), out.data(), n);
  return out;
}

std::wstring variable(const std::wstring& name) {
  const std::wstring value = fake::variable(g_prefix + name);
  return value.empty() ? setting_file(g_self + L"." + name) : value;
}

std::string counted(const std::string& text) { return std::to_string(text.size()) + " " + text; }

// "CWD ..." and "ENV ..." as described above.
std::string surroundings() {
  wchar_t folder[MAX_PATH] = {};
  GetCurrentDirectoryW(MAX_PATH, folder);
  std::string out = "CWD " + counted(utf8(folder)) + "\n";
  std::vector<std::string> entries;
  if (wchar_t* block = GetEnvironmentStringsW()) {
    for (const wchar_t* p = block; *p; p += wcslen(p) + 1) entries.push_back(utf8(p));
    FreeEnvironmentStringsW(block);
  }
  out += "ENV " + std::to_string(entries.size()) + "\n";
  for (const std::string& entry : entries) out += counted(entry) + "\n";
  return out;
}

void append_log(const std::string& text) { fake::append_to(variable(L"LOG"), text); }

void write_all(DWORD which, const std::string& text) {
  HANDLE out = GetStdHandle(which);
  std::size_t done = 0;
  while (done < text.size()) {
    DWORD written = 0;
    if (!WriteFile(out, text.data() + done, static_cast<DWORD>(text.size() - done), &written,
                   nullptr) ||
        written == 0) {
      return;
    }
    done += written;
  }
}

std::size_t drain_stdin() {
  HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  if (in == nullptr || in == INVALID_HANDLE_VALUE) return 0;
  std::size_t total = 0;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(in, buffer, sizeof buffer, &got, nullptr) && got > 0) total += got;
  return total;
}

}  // namespace

int wmain() {
  wchar_t self[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
  g_self.assign(self, length);
  std::wstring base = g_self.substr(g_self.find_last_of(L"\\/") + 1);
  base = base.substr(0, base.find_last_of(L'.'));
  for (wchar_t& c : base) c = static_cast<wchar_t>(towupper(c));
  g_prefix = L"CORVANE_FAKE_" + base + L"_";

  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  std::string log = "RUN " + std::to_string(argc - 1) + "\n";
  for (int i = 1; i < argc; ++i) {
    const std::string arg = utf8(argv[i]);
    log += std::to_string(arg.size()) + " " + arg + "\n";
  }
  LocalFree(argv);
  log += surroundings();
  log += "STDIN " + std::to_string(drain_stdin()) + "\n";
  append_log(log);

  const unsigned long long chatty = std::wcstoull(variable(L"CHATTY").c_str(), nullptr, 10);
  if (chatty > 0) write_all(STD_OUTPUT_HANDLE, std::string(static_cast<std::size_t>(chatty), 'x'));
  write_all(STD_OUTPUT_HANDLE, utf8(variable(L"STDOUT")));
  write_all(STD_ERROR_HANDLE, utf8(variable(L"STDERR")));

  const unsigned long sleep_ms = std::wcstoul(variable(L"SLEEP_MS").c_str(), nullptr, 10);
  if (sleep_ms > 0) Sleep(sleep_ms);
  append_log("END\n");
  return static_cast<int>(std::wcstoul(variable(L"EXIT").c_str(), nullptr, 0));
}

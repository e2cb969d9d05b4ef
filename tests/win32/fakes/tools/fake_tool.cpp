// A console program standing in for ryzenadj.exe or powershell.exe. Its behaviour comes
// from environment variables prefixed with its own name (CORVANE_FAKE_RYZENADJ_... or
// CORVANE_FAKE_POWERSHELL_...):
//   LOG         file to which each run appends what it received (format below)
//   STDOUT      text written to standard output
//   STDERR      text written to standard error
//   CHATTY      this many bytes written to standard output first
//   SLEEP_MS    how long to wait before finishing
//   EXIT        exit code (decimal or 0x hexadecimal)
// Each run appends "RUN <argc>\n", then per argument "<byte length> <UTF-8 bytes>\n",
// then "STDIN <bytes read before end of input>\n", and, once it finished waiting, "END\n".

#include <windows.h>
#include <shellapi.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "../fake_process_support.h"

using fake::utf8;

namespace {

std::wstring g_prefix;

std::wstring variable(const std::wstring& name) { return fake::variable(g_prefix + name); }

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
  std::wstring base(self, length);
  base = base.substr(base.find_last_of(L"\\/") + 1);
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

// A stand-in for corvane.exe inside a test installer. Each run appends one line to the
// file named by CORVANE_FAKE_CORVANE_LOG:
//   <process id> TAB <working folder> TAB <own path> TAB <argument count> [TAB <argument>]...
// With --safe-stock it prints the real program's success line and ends at once with
// status 0 (with CORVANE_FAKE_SAFE_STOCK_WARNING set, the real program's warning line with
// that text instead, and status 1, as the real program ends when the stock values are not
// known to be back); otherwise it stays running, like the real program, for
// CORVANE_FAKE_CORVANE_LIFETIME_MS (default 60000) at most, so that a test that forgets it
// leaves nothing behind for long. Like the real program it listens on its quit event,
// owned by the user, under the name the real program uses where the system has no private
// namespaces (Wine) and where the installer also looks:
// "Global\Corvane_Quit_Event_v1_<pid>_<user SID>". Asked to quit, it appends
// "<process id> TAB quit" and ends. With CORVANE_FAKE_CORVANE_DEAF set it has no quit
// event (a copy that hangs, or an older version).

#include <windows.h>
#include <sddl.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "../fake_process_support.h"

using fake::utf8;
using fake::variable;

// The quit event as the real program makes it: owner and only trustee the user.
HANDLE quit_event() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return nullptr;
  DWORD size = 0;
  GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  std::vector<unsigned char> user(size ? size : 1);
  const BOOL read = GetTokenInformation(token, TokenUser, user.data(), size, &size);
  CloseHandle(token);
  LPWSTR sid = nullptr;
  if (!read || !ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid, &sid))
    return nullptr;
  const std::wstring sddl = std::wstring(L"O:") + sid + L"D:P(A;;GA;;;" + sid + L")";
  const std::wstring name =
      L"Global\\Corvane_Quit_Event_v1_" + std::to_wstring(GetCurrentProcessId()) + L"_" + sid;
  LocalFree(sid);
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1,
                                                            &descriptor, nullptr))
    return nullptr;
  SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor, FALSE};
  HANDLE event = CreateEventW(&attributes, FALSE, FALSE, name.c_str());
  LocalFree(descriptor);
  return event;
}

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
  fake::append_to(variable(L"CORVANE_FAKE_CORVANE_LOG"), line + "\n");
  if (safe_stock) {
    const std::string warning = utf8(variable(L"CORVANE_FAKE_SAFE_STOCK_WARNING"));
    const std::string text =
        warning.empty() ? std::string("Corvane: Hardware restored to safe stock defaults.\n")
                        : "Corvane: Safe stock restore warning: " + warning + "\n";
    HANDLE out = GetStdHandle(warning.empty() ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
    DWORD written = 0;
    if (out && out != INVALID_HANDLE_VALUE) {
      WriteFile(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    }
    return warning.empty() ? 0 : 1;
  }

  const std::wstring lifetime = variable(L"CORVANE_FAKE_CORVANE_LIFETIME_MS");
  const DWORD ms =
      lifetime.empty() ? 60000 : static_cast<DWORD>(std::wcstoul(lifetime.c_str(), nullptr, 10));
  HANDLE quit = variable(L"CORVANE_FAKE_CORVANE_DEAF").empty() ? quit_event() : nullptr;
  if (!quit) {
    Sleep(ms);
    return 0;
  }
  if (WaitForSingleObject(quit, ms) == WAIT_OBJECT_0) {
    fake::append_to(variable(L"CORVANE_FAKE_CORVANE_LOG"),
                    std::to_string(GetCurrentProcessId()) + "\tquit\n");
  }
  CloseHandle(quit);
  return 0;
}

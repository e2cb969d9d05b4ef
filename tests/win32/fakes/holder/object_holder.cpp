// Makes named objects and holds them for a while, then lets go of them in reverse order:
// events as another user would make them first (--foreign: owned by the Administrators
// group, open to everyone), or, as the user's own objects (owner and only trustee the
// user), a mutex it owns and an event, which is how a --safe-stock run holds the
// machine-wide hardware lock with its mark beside it. Once all are made it writes "ready"
// to the ready file; it holds them for <hold ms>, and a test that ends its Wine prefix
// ends it sooner.
//   object_holder.exe <ready file> <hold ms> [--foreign] (--event NAME | --mutex NAME)...

#include <windows.h>
#include <sddl.h>

#include <cwchar>
#include <string>
#include <vector>

#include "../fake_process_support.h"

namespace {

// "O:<user>D:P(A;;GA;;;<user>)", as the program makes its own objects.
std::wstring user_only_sddl() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return {};
  DWORD size = 0;
  GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  std::vector<unsigned char> user(size ? size : 1);
  const BOOL read = GetTokenInformation(token, TokenUser, user.data(), size, &size);
  CloseHandle(token);
  LPWSTR sid = nullptr;
  if (!read || !ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid, &sid))
    return {};
  const std::wstring sddl = std::wstring(L"O:") + sid + L"D:P(A;;GA;;;" + sid + L")";
  LocalFree(sid);
  return sddl;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) return 2;
  const DWORD hold = static_cast<DWORD>(std::wcstoul(argv[2], nullptr, 10));
  int first = 3;
  const bool foreign = argc > 3 && std::wstring(argv[3]) == L"--foreign";
  if (foreign) ++first;
  const std::wstring sddl = foreign ? std::wstring(L"O:BAD:(A;;GA;;;WD)") : user_only_sddl();
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (sddl.empty() || !ConvertStringSecurityDescriptorToSecurityDescriptorW(
                          sddl.c_str(), SDDL_REVISION_1, &descriptor, nullptr)) {
    return 3;
  }
  SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor, FALSE};
  struct Held {
    HANDLE handle;
    bool mutex;
  };
  std::vector<Held> held;
  for (int i = first; i + 1 < argc; i += 2) {
    const std::wstring kind = argv[i];
    const bool mutex = kind == L"--mutex";
    HANDLE object = mutex ? CreateMutexW(&attributes, TRUE, argv[i + 1])
                          : CreateEventW(&attributes, TRUE, FALSE, argv[i + 1]);
    if (!object || GetLastError() == ERROR_ALREADY_EXISTS) return 4;
    held.push_back({object, mutex});
  }
  LocalFree(descriptor);
  fake::append_to(argv[1], "ready\n");
  Sleep(hold);
  for (auto it = held.rbegin(); it != held.rend(); ++it) {
    if (it->mutex) ReleaseMutex(it->handle);
    CloseHandle(it->handle);
  }
  return 0;
}

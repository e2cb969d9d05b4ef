// Makes the named events given after its first argument as another user would leave them
// (owned by the Administrators group, open to everyone), writes "ready" to the file named
// by its first argument, and holds them for CORVANE_SQUATTER_LIFETIME_MS (default 120000)
// at most. A test that ends its Wine prefix ends it sooner.
//   event_squatter.exe <ready file> <event name>...

#include <windows.h>
#include <sddl.h>

#include <cwchar>
#include <string>
#include <vector>

#include "../fake_process_support.h"

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return 2;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(L"O:BAD:(A;;GA;;;WD)", SDDL_REVISION_1,
                                                            &descriptor, nullptr)) {
    return 3;
  }
  SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor, FALSE};
  std::vector<HANDLE> held;
  for (int i = 2; i < argc; ++i) {
    HANDLE event = CreateEventW(&attributes, FALSE, FALSE, argv[i]);
    if (!event) return 4;
    held.push_back(event);
  }
  LocalFree(descriptor);
  fake::append_to(argv[1], "ready\n");
  const std::wstring lifetime = fake::variable(L"CORVANE_SQUATTER_LIFETIME_MS");
  Sleep(lifetime.empty() ? 120000 : static_cast<DWORD>(std::wcstoul(lifetime.c_str(), nullptr, 10)));
  for (HANDLE event : held) CloseHandle(event);
  return 0;
}

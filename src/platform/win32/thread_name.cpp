#include <windows.h>

#include "core/wide_string.h"
#include "platform/thread_name.h"
#include "platform/win32/wide_ptr.h"

namespace corvane {

void set_current_thread_name(std::string_view name) {
  // SetThreadDescription exists from Windows 10 1607 on; older systems (and some Wine
  // versions) lack it, so it is looked up rather than imported.
  using SetDescription = HRESULT(WINAPI*)(HANDLE, PCWSTR);
  static const auto set_description = reinterpret_cast<SetDescription>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "SetThreadDescription")));
  if (!set_description) return;
  const WideBuffer wide = to_wide(name);
  set_description(GetCurrentThread(), win32::wide_ptr(wide));
}

}  // namespace corvane

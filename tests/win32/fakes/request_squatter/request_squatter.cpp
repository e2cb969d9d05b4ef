// Makes the stock-reset events first, under the very names a running instance uses
// (stock_reset_event_names, linked from the program, so that they follow any renaming),
// as a process of the same user without elevation makes them: owned by the user, without
// a label. It then answers every reset request heard on them as done, at once, and writes
// "answered" for each to the ready file, after the "ready" it writes once the events are
// made. It holds them for <hold ms>; a test that ends its Wine prefix ends it sooner.
//   request_squatter.exe <ready file> <hold ms>

#include <windows.h>

#include <cwchar>
#include <string>
#include <variant>

#include "../fake_process_support.h"
#include "startup/named_object_trust.h"
#include "startup/win32/instance_requests.h"
#include "startup/win32/user_objects.h"

namespace {

corvane::win32::UniqueHandle make_first(const std::wstring& name, bool manual_reset) {
  corvane::win32::NamedObject made =
      corvane::win32::create_user_event(name.c_str(), manual_reset, corvane::ObjectTrust::User);
  auto* created = std::get_if<corvane::win32::CreatedObject>(&made);
  if (!created || created->existed) return {};
  return std::move(created->handle);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) return 2;
  const DWORD hold = static_cast<DWORD>(std::wcstoul(argv[2], nullptr, 10));
  const corvane::win32::UserNamespace space =
      corvane::win32::UserNamespace::create(corvane::ObjectTrust::User);
  const corvane::StockResetEventNames names = corvane::stock_reset_event_names(space);
  corvane::win32::UniqueHandle request = make_first(names.request, false);
  corvane::win32::UniqueHandle done = make_first(names.done, true);
  corvane::win32::UniqueHandle failed = make_first(names.failed, true);
  if (!request || !done || !failed) return 4;
  fake::append_to(argv[1], "ready\n");
  const ULONGLONG end = GetTickCount64() + hold;
  for (ULONGLONG now = GetTickCount64(); now < end; now = GetTickCount64()) {
    if (WaitForSingleObject(request.get(), static_cast<DWORD>(end - now)) != WAIT_OBJECT_0) break;
    SetEvent(done.get());
    fake::append_to(argv[1], "answered\n");
  }
  return 0;
}

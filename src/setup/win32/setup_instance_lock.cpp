#include "setup/win32/setup_instance_lock.h"

#include <windows.h>

#include <string>

#include "core/wide_string.h"
#include "platform/win32/wide_ptr.h"
#include "startup/win32/user_objects.h"

namespace corvane::setup {

bool Win32SetupInstance::acquire() {
  const std::wstring name = L"Global\\Corvane_Setup_Mutex_v1_" + win32::current_user_sid_text();
  win32::NamedObject made = win32::create_user_mutex(name.c_str());
  auto* created = std::get_if<win32::CreatedObject>(&made);
  // Not made (an error, or another user's object): no installer of this user is known to
  // run, and refusing would let anyone keep this user from installing.
  if (!created) return true;
  if (created->existed) return false;
  mutex_ = std::move(created->handle);
  return true;
}

void Win32SetupInstance::show_message(std::string_view text) {
  const WideBuffer body = to_wide(text);
  MessageBoxW(nullptr, win32::wide_ptr(body), L"Corvane Setup",
              MB_OK | MB_ICONINFORMATION | MB_SETFOREGROUND);
}

}  // namespace corvane::setup

#include "startup/win32/hardware_lock.h"

#include "core/text_format.h"
#include "startup/win32/user_objects.h"

namespace corvane {

MachineHardwareLock::Outcome MachineHardwareLock::acquire() {
  win32::NamedObject made = win32::create_user_mutex(kHardwareLockName);
  // Another user's lock (or one they made first to keep this user's instances read-only):
  // never taken, not even when nobody holds it, so that no instance of this user ever
  // holds an object whose owner another user is.
  if (std::holds_alternative<win32::ForeignObject>(made)) return Held{true};
  if (const DWORD* error = std::get_if<DWORD>(&made)) {
    return make_error(format(
        "the machine-wide hardware lock could not be made: CreateMutexW failed with OS error {}",
        *error));
  }
  win32::UniqueHandle mutex = std::move(std::get<win32::CreatedObject>(made).handle);
  const DWORD wait = WaitForSingleObject(mutex.get(), 0);
  // An abandoned mutex: its owner ended without releasing it, so it is ours now.
  if (wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED) return MachineHardwareLock(std::move(mutex));
  if (wait == WAIT_TIMEOUT) return Held{false};
  return make_error(
      format("the machine-wide hardware lock could not be taken: WaitForSingleObject failed with "
             "OS error {}",
             GetLastError()));
}

MachineHardwareLock::~MachineHardwareLock() {
  if (mutex_) ReleaseMutex(mutex_.get());
}

}  // namespace corvane

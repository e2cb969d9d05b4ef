#include "startup/win32/hardware_lock.h"

#include "core/text_format.h"
#include "platform/win32/shared_object_security.h"

namespace corvane {

Result<MachineHardwareLock> MachineHardwareLock::acquire() {
  win32::SharedObjectSecurity security;
  win32::UniqueHandle mutex(CreateMutexW(security.attributes(), FALSE, kHardwareLockName));
  if (!mutex) {
    const DWORD error = GetLastError();
    // It exists, made by another user whose instance we may not open: that one has it.
    if (error == ERROR_ACCESS_DENIED) return make_error(kHardwareLockHeldText);
    return make_error(format(
        "the machine-wide hardware lock could not be made: CreateMutexW failed with OS error {}",
        error));
  }
  const DWORD wait = WaitForSingleObject(mutex.get(), 0);
  // An abandoned mutex: its owner ended without releasing it, so it is ours now.
  if (wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED) return MachineHardwareLock(std::move(mutex));
  if (wait == WAIT_TIMEOUT) return make_error(kHardwareLockHeldText);
  return make_error(
      format("the machine-wide hardware lock could not be taken: WaitForSingleObject failed with "
             "OS error {}",
             GetLastError()));
}

MachineHardwareLock::~MachineHardwareLock() {
  if (mutex_) ReleaseMutex(mutex_.get());
}

}  // namespace corvane

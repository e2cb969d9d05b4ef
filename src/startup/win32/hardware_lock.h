#pragma once
// The machine-wide lock of the one instance whose daemon may write hardware. The power
// plan, the GPU and the CPU belong to the machine, not to a desktop: an instance on
// another desktop, or of another user, that cannot take this lock runs read-only.
//
// A named mutex in the Global namespace (every session, desktop and user; also under
// Wine), owned by the thread that took it, so a crashed owner gives it up at once.

#include <windows.h>

#include "core/result.h"
#include "platform/win32/unique_handle.h"

namespace corvane {

inline constexpr const wchar_t* kHardwareLockName = L"Global\\Corvane_HardwareWriter_Mutex_v1";
inline constexpr const char* kHardwareLockHeldText =
    "another Corvane instance holds the machine-wide hardware lock";

class MachineHardwareLock {
 public:
  // The lock, or why it cannot be had: kHardwareLockHeldText, or "the machine-wide
  // hardware lock could not be made: CreateMutexW failed with OS error {}".
  static Result<MachineHardwareLock> acquire();

  MachineHardwareLock(MachineHardwareLock&&) noexcept = default;
  MachineHardwareLock& operator=(MachineHardwareLock&&) noexcept = delete;
  MachineHardwareLock(const MachineHardwareLock&) = delete;
  MachineHardwareLock& operator=(const MachineHardwareLock&) = delete;
  // Releases it; must run on the thread that took it.
  ~MachineHardwareLock();

 private:
  explicit MachineHardwareLock(win32::UniqueHandle mutex) : mutex_(std::move(mutex)) {}
  win32::UniqueHandle mutex_;
};

}  // namespace corvane

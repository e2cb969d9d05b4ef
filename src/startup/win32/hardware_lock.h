#pragma once
// The machine-wide lock of the one instance whose daemon may write hardware. The power
// plan, the GPU and the CPU belong to the machine, not to a desktop: an instance on
// another desktop, or of another user, that cannot take this lock runs read-only.
//
// A named mutex in the Global namespace (every session, desktop and user; also under
// Wine), owned by the thread that took it, so a crashed owner gives it up at once. It is
// the user's own object (user_objects.h): a lock made by another user is never taken,
// and is reported as that user's.

#include <windows.h>

#include <variant>

#include "core/result.h"
#include "platform/win32/unique_handle.h"

namespace corvane {

inline constexpr const wchar_t* kHardwareLockName = L"Global\\Corvane_HardwareWriter_Mutex_v1";
inline constexpr const char* kHardwareLockHeldText =
    "another Corvane instance holds the machine-wide hardware lock";
inline constexpr const char* kHardwareLockForeignText =
    "another user's Corvane instance holds the machine-wide hardware lock";

class MachineHardwareLock {
 public:
  // Taken already: by an instance of this user, or (`other_user`) by another user.
  struct Held {
    bool other_user = false;
  };
  using Outcome = std::variant<MachineHardwareLock, Held, Error>;

  // The lock, who holds it, or why it cannot be had: "the machine-wide hardware lock could
  // not be made: CreateMutexW failed with OS error {}".
  static Outcome acquire();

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

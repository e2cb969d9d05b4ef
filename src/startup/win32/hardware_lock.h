#pragma once
// The machine-wide lock of the one instance whose daemon may write hardware. The power
// plan, the GPU and the CPU belong to the machine, not to a desktop: an instance on
// another desktop, or of another user, that cannot take this lock runs read-only.
//
// A named mutex in the Global namespace (every session, desktop and user; also under
// Wine), owned by the thread that took it, so a crashed owner gives it up at once. It is
// the user's own object (user_objects.h): a lock made by another user is never taken,
// and is reported as that user's.
//
// A one-shot run (`--safe-stock`) holds it for the seconds of its restore only. It makes a
// second object, the one-shot mark, before it tries the lock and closes it after letting
// go, so that an instance finding the lock taken can tell that it will soon be free and
// wait for it instead of running read-only. A second one-shot run started together with it
// finds the mark too, waits, and restores after it, rather than take the first for a
// running instance that it cannot reach.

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
inline constexpr const wchar_t* kOneShotMarkName = L"Global\\Corvane_HardwareWriter_OneShot_v1";
inline constexpr const char* kHardwareLockOneShotText =
    "this user's Corvane --safe-stock run still holds the machine-wide hardware lock";

class MachineHardwareLock {
 public:
  // Taken already: by an instance of this user, or (`other_user`) by another user;
  // `one_shot`: by a one-shot run of this user (another one, for a one-shot holder), which
  // lets go of it by itself.
  struct Held {
    bool other_user = false;
    bool one_shot = false;
  };
  using Outcome = std::variant<MachineHardwareLock, Held, Error>;
  enum class Holder { Instance, OneShot };

  // The lock, who holds it, or why it cannot be had: "the machine-wide hardware lock could
  // not be made: CreateMutexW failed with OS error {}". Held by this user, it is waited for
  // at most `wait_ms`. A one-shot holder carries the one-shot mark while it holds the lock.
  static Outcome acquire(Holder holder = Holder::Instance, DWORD wait_ms = 0);

  MachineHardwareLock(MachineHardwareLock&&) noexcept = default;
  MachineHardwareLock& operator=(MachineHardwareLock&&) noexcept = delete;
  MachineHardwareLock(const MachineHardwareLock&) = delete;
  MachineHardwareLock& operator=(const MachineHardwareLock&) = delete;
  // Releases it, then closes the one-shot mark; must run on the thread that took it.
  ~MachineHardwareLock();

 private:
  MachineHardwareLock(win32::UniqueHandle mutex, win32::UniqueHandle one_shot_mark)
      : one_shot_mark_(std::move(one_shot_mark)), mutex_(std::move(mutex)) {}
  win32::UniqueHandle one_shot_mark_;  // declared first: closed last
  win32::UniqueHandle mutex_;
};

}  // namespace corvane

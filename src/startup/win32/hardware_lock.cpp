#include "startup/win32/hardware_lock.h"

#include "core/text_format.h"
#include "startup/win32/user_objects.h"

namespace corvane {
namespace {

// The one-shot mark goes up before the lock is tried, so that an instance finding the
// lock taken by a one-shot run finds the mark too. Without it (another user's object, no
// object at all) the run still restores; instances starting meanwhile then run read-only,
// as before.
win32::UniqueHandle raise_one_shot_mark() {
  win32::NamedObject made = win32::create_user_event(kOneShotMarkName, /*manual_reset=*/true);
  if (auto* created = std::get_if<win32::CreatedObject>(&made)) return std::move(created->handle);
  return {};
}

bool one_shot_mark_raised() { return static_cast<bool>(win32::open_user_event(kOneShotMarkName)); }

}  // namespace

MachineHardwareLock::Outcome MachineHardwareLock::acquire(Holder holder, DWORD wait_ms) {
  win32::UniqueHandle mark =
      holder == Holder::OneShot ? raise_one_shot_mark() : win32::UniqueHandle();
  win32::NamedObject made = win32::create_user_mutex(kHardwareLockName);
  // Another user's lock (or one they made first to keep this user's instances read-only):
  // never taken, not even when nobody holds it, so that no instance of this user ever
  // holds an object whose owner another user is.
  if (std::holds_alternative<win32::ForeignObject>(made)) return Held{true, false};
  if (const DWORD* error = std::get_if<DWORD>(&made)) {
    return make_error(format(
        "the machine-wide hardware lock could not be made: CreateMutexW failed with OS error {}",
        *error));
  }
  win32::UniqueHandle mutex = std::move(std::get<win32::CreatedObject>(made).handle);
  const DWORD wait = WaitForSingleObject(mutex.get(), wait_ms);
  // An abandoned mutex: its owner ended without releasing it, so it is ours now.
  if (wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED)
    return MachineHardwareLock(std::move(mutex), std::move(mark));
  if (wait == WAIT_TIMEOUT) {
    // A one-shot run's own mark would hide another one's (it is the same object): it is
    // lowered while the run looks, and raised again before the lock is tried once more.
    if (holder == Holder::OneShot) mark.reset();
    if (one_shot_mark_raised()) return Held{false, true};
    if (holder == Holder::OneShot) mark = raise_one_shot_mark();
    // A one-shot run lets go of the lock before it drops its mark: a mark gone since the
    // first try may be one that ended in between, so the lock is tried once more.
    const DWORD again = WaitForSingleObject(mutex.get(), 0);
    if (again == WAIT_OBJECT_0 || again == WAIT_ABANDONED)
      return MachineHardwareLock(std::move(mutex), std::move(mark));
    return Held{false, false};
  }
  return make_error(
      format("the machine-wide hardware lock could not be taken: WaitForSingleObject failed with "
             "OS error {}",
             GetLastError()));
}

MachineHardwareLock::~MachineHardwareLock() {
  if (mutex_) ReleaseMutex(mutex_.get());
}

}  // namespace corvane

// The machine-wide hardware lock under Wine, between threads (a mutex is its owning
// thread's to take again): a one-shot run that holds it is told apart from an instance, an
// instance waits for the one-shot to let go, and the one-shot's mark never outlives it.

#include "startup/win32/hardware_lock.h"

#include <gtest/gtest.h>

#include <future>
#include <optional>
#include <thread>

#include "startup/win32/user_objects.h"
#include "startup/win32/win32_system.h"

namespace corvane {
namespace {

using Holder = MachineHardwareLock::Holder;

bool mark_raised() { return static_cast<bool>(win32::open_user_event(kOneShotMarkName)); }

// Holds the lock on a thread of its own until let go.
class HolderThread {
 public:
  explicit HolderThread(Holder holder) {
    std::promise<bool> taken;
    std::future<bool> taken_future = taken.get_future();
    thread_ = std::thread([this, holder, taken = std::move(taken)]() mutable {
      MachineHardwareLock::Outcome lock = MachineHardwareLock::acquire(holder);
      taken.set_value(std::holds_alternative<MachineHardwareLock>(lock));
      let_go_future_.wait();
    });
    taken_ = taken_future.get();
  }
  ~HolderThread() {
    let_go();
    thread_.join();
  }
  HolderThread(const HolderThread&) = delete;
  HolderThread& operator=(const HolderThread&) = delete;

  bool taken() const { return taken_; }
  void let_go() {
    if (!let_go_sent_) let_go_.set_value();
    let_go_sent_ = true;
  }

 private:
  std::promise<void> let_go_;
  std::shared_future<void> let_go_future_ = let_go_.get_future().share();
  bool let_go_sent_ = false;
  bool taken_ = false;
  std::thread thread_;
};

TEST(HardwareLock, AnInstanceWaitsForAOneShotRunAndTakesTheLockWhenItEnds) {
  std::optional<HolderThread> one_shot(std::in_place, Holder::OneShot);
  ASSERT_TRUE(one_shot->taken());
  EXPECT_TRUE(mark_raised());

  MachineHardwareLock::Outcome found = MachineHardwareLock::acquire(Holder::Instance);
  ASSERT_TRUE(std::holds_alternative<MachineHardwareLock::Held>(found));
  EXPECT_FALSE(std::get<MachineHardwareLock::Held>(found).other_user);
  EXPECT_TRUE(std::get<MachineHardwareLock::Held>(found).one_shot);

  // Start-up's words for it, and its wait: the lock is the instance's once the run ends.
  Win32System system;
  HardwareLockOutcome seen = system.acquire_hardware_lock(LockHolder::Instance);
  ASSERT_TRUE(std::holds_alternative<HardwareLockHeld>(seen));
  EXPECT_TRUE(std::get<HardwareLockHeld>(seen).one_shot);
  EXPECT_EQ(std::get<HardwareLockHeld>(seen).reason, kHardwareLockOneShotText);
  one_shot->let_go();
  HardwareLockOutcome waited =
      system.wait_for_hardware_lock(LockHolder::Instance, std::chrono::seconds(60));
  EXPECT_TRUE(std::holds_alternative<std::unique_ptr<HardwareLock>>(waited));
  one_shot.reset();
  EXPECT_FALSE(mark_raised()) << "the one-shot's mark went with it";
}

TEST(HardwareLock, AnotherInstanceIsNoOneShotAndAWaitForItEndsWithoutTheLock) {
  HolderThread instance(Holder::Instance);
  ASSERT_TRUE(instance.taken());
  EXPECT_FALSE(mark_raised());
  MachineHardwareLock::Outcome found = MachineHardwareLock::acquire(Holder::Instance, 50);
  ASSERT_TRUE(std::holds_alternative<MachineHardwareLock::Held>(found));
  EXPECT_FALSE(std::get<MachineHardwareLock::Held>(found).one_shot);

  Win32System system;
  HardwareLockOutcome seen = system.acquire_hardware_lock(LockHolder::Instance);
  ASSERT_TRUE(std::holds_alternative<HardwareLockHeld>(seen));
  EXPECT_EQ(std::get<HardwareLockHeld>(seen).reason, kHardwareLockHeldText);
}

// Two `--safe-stock` runs together: the second finds the first's mark beside its own, says
// so, and its wait ends with the lock once the first lets go. Its mark is up while it waits.
TEST(HardwareLock, AOneShotFindsAnotherOneShotAndWaitsForItsLock) {
  std::optional<HolderThread> first(std::in_place, Holder::OneShot);
  ASSERT_TRUE(first->taken());
  MachineHardwareLock::Outcome found = MachineHardwareLock::acquire(Holder::OneShot);
  ASSERT_TRUE(std::holds_alternative<MachineHardwareLock::Held>(found));
  EXPECT_FALSE(std::get<MachineHardwareLock::Held>(found).other_user);
  EXPECT_TRUE(std::get<MachineHardwareLock::Held>(found).one_shot);

  Win32System system;
  auto waited = std::async(std::launch::async, [&] {
    HardwareLockOutcome outcome =
        system.wait_for_hardware_lock(LockHolder::OneShot, std::chrono::seconds(60));
    const bool taken = std::holds_alternative<std::unique_ptr<HardwareLock>>(outcome);
    const bool marked = mark_raised();  // an instance starting now waits for this run too
    return std::pair{taken, marked};
  });
  first.reset();  // lets go, then drops its mark
  const auto [taken, marked] = waited.get();
  EXPECT_TRUE(taken);
  EXPECT_TRUE(marked);
  EXPECT_FALSE(mark_raised());
}

// `--safe-stock` beside a running instance asks it instead: its mark must not stay up, or
// an instance starting later would wait for nothing.
TEST(HardwareLock, AOneShotThatFindsTheLockTakenLeavesNoMark) {
  HolderThread instance(Holder::Instance);
  ASSERT_TRUE(instance.taken());
  MachineHardwareLock::Outcome found = MachineHardwareLock::acquire(Holder::OneShot);
  ASSERT_TRUE(std::holds_alternative<MachineHardwareLock::Held>(found));
  EXPECT_FALSE(mark_raised());
}

}  // namespace
}  // namespace corvane

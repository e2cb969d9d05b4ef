#include "ui/access/access_event_pump.h"

#include <condition_variable>
#include <mutex>
#include <utility>

namespace corvane {

// Shared by the pump and its worker: a worker left behind by the pump keeps it alive.
struct AccessEventPump::State {
  std::mutex mutex;
  std::condition_variable wake;
  std::shared_ptr<const AccessSnapshot> pending;  // the newest snapshot not handled yet
  bool delivering = false;
  bool stopping = false;
  Deliver deliver;
};

AccessEventPump::AccessEventPump(Deliver deliver) : state_(std::make_shared<State>()) {
  state_->deliver = std::move(deliver);
  worker_ = std::thread([state = state_] { run(state); });
}

AccessEventPump::~AccessEventPump() {
  bool stuck = false;
  std::shared_ptr<const AccessSnapshot> dropped;
  {
    std::lock_guard lock(state_->mutex);
    state_->stopping = true;
    stuck = state_->delivering;
    dropped = std::move(state_->pending);
  }
  state_->wake.notify_all();
  // An idle worker sees the stop at once; one inside a delivery may never come back.
  if (stuck) {
    worker_.detach();
  } else {
    worker_.join();
  }
}

void AccessEventPump::offer(std::shared_ptr<const AccessSnapshot> now) {
  if (!now) return;
  {
    std::lock_guard lock(state_->mutex);
    if (state_->stopping) return;
    // The snapshot replaced here was never handled: the next diff spans both frames.
    // It is released once the lock is left (a snapshot is freed outside the lock).
    std::swap(state_->pending, now);
  }
  state_->wake.notify_one();
}

void AccessEventPump::run(const std::shared_ptr<State>& state) {
  std::shared_ptr<const AccessSnapshot> before;
  std::unique_lock lock(state->mutex);
  for (;;) {
    state->wake.wait(lock, [&] { return state->stopping || state->pending != nullptr; });
    if (state->stopping) return;
    std::shared_ptr<const AccessSnapshot> now = std::exchange(state->pending, nullptr);
    state->delivering = true;
    lock.unlock();
    if (before && now != before) {
      const std::vector<AccessEvent> events = diff_snapshots(before.get(), *now);
      if (!events.empty()) state->deliver(events, *before, *now);
    }
    before = std::move(now);
    lock.lock();
    state->delivering = false;
  }
}

}  // namespace corvane

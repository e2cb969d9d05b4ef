#pragma once
// Hands what changed between published frames to a platform bridge on a thread of its
// own, so that raising the events (which may wait on an assistive client that is slow,
// stuck or gone) never holds up the window's thread or its shutdown.
//
// - The window's thread offers each published snapshot: a pointer swap under a short
//   lock that is never held while events are raised.
// - One worker raises the events between the snapshot it handled last and the newest
//   one offered (diff_snapshots), through `deliver`. Snapshots offered while a delivery
//   is under way are folded into the next one: only the newest waits, so a client that
//   takes no events costs one snapshot, and it reads the tree as it is now.
// - The first snapshot raises nothing (there is nothing to compare it with).
// - Destroying the pump never waits for a delivery that does not return: the worker is
//   left to end by itself once it does, and delivers nothing more. `deliver` must only
//   use what it keeps alive itself.

#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "ui/access/access_events.h"
#include "ui/access/access_snapshot.h"

namespace corvane {

class AccessEventPump {
 public:
  using Deliver = std::function<void(const std::vector<AccessEvent>& events,
                                     const AccessSnapshot& before, const AccessSnapshot& now)>;

  explicit AccessEventPump(Deliver deliver);
  ~AccessEventPump();
  AccessEventPump(const AccessEventPump&) = delete;
  AccessEventPump& operator=(const AccessEventPump&) = delete;

  // The window's thread, after publishing; returns at once.
  void offer(std::shared_ptr<const AccessSnapshot> now);

 private:
  struct State;
  static void run(const std::shared_ptr<State>& state);

  std::shared_ptr<State> state_;
  std::thread worker_;
};

}  // namespace corvane

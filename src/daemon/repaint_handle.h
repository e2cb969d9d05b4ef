#pragma once
// How threads other than the UI thread wake the window: a slot the window fills once,
// when it exists, with callables that post a message to it (the GUI toolkit is never
// called from another thread). Before it is filled, requests are skipped.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace corvane {

class RepaintSlot {
 public:
  // Fills the slot; false (and nothing changes) when it was filled before. `raise` may
  // be empty.
  bool fill(std::function<void()> repaint, std::function<void()> raise = {});
  bool filled() const { return filled_.load(std::memory_order_acquire); }

  // Asks the window to repaint; false when the slot is still empty.
  bool request_repaint() const;
  // Asks the window to come to the front; false when empty or without that callable.
  bool raise_window() const;

 private:
  std::mutex fill_mutex_;
  std::atomic<bool> filled_{false};
  // Written once under fill_mutex_ before filled_ is set, never changed afterwards.
  std::function<void()> repaint_;
  std::function<void()> raise_;
};

using RepaintHandle = std::shared_ptr<RepaintSlot>;

inline RepaintHandle make_repaint_handle() { return std::make_shared<RepaintSlot>(); }

}  // namespace corvane

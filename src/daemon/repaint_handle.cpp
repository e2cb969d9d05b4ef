/*
 * Fills the repaint slot once; requests from any thread before that are skipped.
 */
#include "daemon/repaint_handle.h"

namespace corvane {

bool RepaintSlot::fill(std::function<void()> repaint, std::function<void()> raise) {
  std::lock_guard lock(fill_mutex_);
  if (filled_.load(std::memory_order_relaxed)) return false;
  repaint_ = std::move(repaint);
  raise_ = std::move(raise);
  // Set last, with release: a reader whose acquire load sees true also sees both callables.
  filled_.store(true, std::memory_order_release);
  return true;
}

bool RepaintSlot::request_repaint() const {
  if (!filled() || !repaint_) return false;
  repaint_();
  return true;
}

bool RepaintSlot::raise_window() const {
  if (!filled() || !raise_) return false;
  raise_();
  return true;
}

}  // namespace corvane

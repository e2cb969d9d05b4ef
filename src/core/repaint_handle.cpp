/*
 * Implements the shared window slot: every copy of a RepaintHandle shares one Slot, whose Link is
 * set once, by bound_to or by fill, and then carries requests to the window's post function. The
 * Slot's mutex guards which Link is held; the Link's mutex guards post and orders posting against
 * detach, which empties post so later signals and native_handle find nothing.
 */
#include "core/repaint_handle.h"

#include <mutex>
#include <utility>

namespace corvane {

struct RepaintHandle::Link {
  std::mutex mutex;
  std::function<void(WindowSignal)> post;  // empty once detached
  std::optional<std::uintptr_t> native_handle;
};

struct RepaintHandle::Slot {
  std::mutex mutex;
  std::shared_ptr<Link> link;
};

RepaintHandle::RepaintHandle() : slot_(std::make_shared<Slot>()) {}

RepaintHandle RepaintHandle::bound_to(std::function<void(WindowSignal)> post,
                                      std::optional<std::uintptr_t> native_handle) {
  RepaintHandle handle;
  auto link = std::make_shared<Link>();
  link->post = std::move(post);
  link->native_handle = native_handle;
  handle.slot_->link = std::move(link);
  return handle;
}

std::shared_ptr<RepaintHandle::Link> RepaintHandle::link() const {
  std::lock_guard lock(slot_->mutex);
  return slot_->link;
}

bool RepaintHandle::fill(const RepaintHandle& window) const {
  std::shared_ptr<Link> source = window.link();
  // Refuses an empty source and filling a slot from itself.
  if (!source || window.slot_ == slot_) return false;
  std::lock_guard lock(slot_->mutex);
  // The first window wins; a second fill leaves the existing link in place.
  if (slot_->link) return false;
  // The Link is shared, not copied, so the window's later detach also cuts off every copy of this
  // slot.
  slot_->link = std::move(source);
  return true;
}

bool RepaintHandle::filled() const { return link() != nullptr; }

void RepaintHandle::signal(WindowSignal what) const {
  // The shared_ptr copy keeps the Link alive for the whole post, even if the slot is dropped
  // meanwhile.
  std::shared_ptr<Link> target = link();
  if (!target) return;
  // Held while posting, so that `detach` cannot finish while a post is on its way.
  std::lock_guard lock(target->mutex);
  if (target->post) target->post(what);
}

void RepaintHandle::request_repaint() const { signal(WindowSignal::Repaint); }
void RepaintHandle::raise_window() const { signal(WindowSignal::Raise); }

std::optional<std::uintptr_t> RepaintHandle::native_handle() const {
  std::shared_ptr<Link> target = link();
  if (!target) return std::nullopt;
  std::lock_guard lock(target->mutex);
  // After detach the window is treated as gone, so its handle is no longer reported.
  if (!target->post) return std::nullopt;
  return target->native_handle;
}

void RepaintHandle::detach() const {
  std::shared_ptr<Link> target = link();
  if (!target) return;
  // Moved out under the lock but destroyed after it is released, so whatever post captured is torn
  // down outside the Link's mutex.
  std::function<void(WindowSignal)> dropped;
  {
    std::lock_guard lock(target->mutex);
    dropped = std::exchange(target->post, {});
  }
}

}  // namespace corvane

/*
 * Keeps the latest snapshot, a bounded queue of client requests and two hooks under one mutex. The
 * per-frame value and text requests and the bridge name are used only on the window's thread and
 * are left unlocked. Hooks are copied under the lock and run outside it, so a hook that calls back
 * into the hub does not wait on a lock this thread already holds.
 */
#include "ui/access/access_hub.h"

#include <algorithm>
#include <utility>

namespace corvane {

void AccessHub::publish(const AccessTree& tree, float pixels_per_point) {
  std::uint64_t frame = 0;
  {
    std::lock_guard lock(mutex_);
    // Numbered under the lock before building, so snapshots carry increasing frame numbers in
    // publish order.
    frame = ++frames_;
  }
  // Built outside the lock: readers keep the previous snapshot meanwhile.
  std::shared_ptr<const AccessSnapshot> snapshot =
      AccessSnapshot::make(tree, pixels_per_point, frame);
  std::lock_guard lock(mutex_);
  latest_ = std::move(snapshot);
}

void AccessHub::publish_hidden() {
  std::shared_ptr<const AccessSnapshot> current = latest();
  if (!current) return;
  bool all_offscreen = true;
  for (const AccessNode& node : current->nodes()) all_offscreen = all_offscreen && node.offscreen;
  // A tree that is already fully offscreen is not republished, so repeated hides add no frames and
  // therefore no events.
  if (all_offscreen) return;
  AccessTree tree;
  // Each node is copied, so the published snapshot stays unchanged for readers holding it.
  for (AccessNode node : current->nodes()) {
    node.offscreen = true;
    node.focused = false;
    // The tree keeps each node's parent as published.
    tree.push_parent(node.parent);
    tree.add(std::move(node));
    tree.pop_parent();
  }
  // Republished at the same scale, so screen bounds keep their size.
  publish(tree, current->pixels_per_point());
}

std::vector<AccessRequest> AccessHub::take_requests() {
  std::lock_guard lock(mutex_);
  // The queue is left empty, so each request is handed out once.
  return std::exchange(pending_, {});
}

void AccessHub::set_frame_requests(std::vector<AccessRequest> requests) {
  frame_requests_ = std::move(requests);
}

std::optional<double> AccessHub::take_value_request(AccessId id) {
  const auto it =
      std::find_if(frame_requests_.begin(), frame_requests_.end(), [&](const AccessRequest& r) {
        return r.id == id && r.kind == AccessRequest::Kind::SetValue;
      });
  if (it == frame_requests_.end()) return std::nullopt;
  const double value = it->number;
  // Only the first match is removed; a second SetValue for the same id waits for a later take in
  // this frame.
  frame_requests_.erase(it);
  return value;
}

std::optional<std::string> AccessHub::take_text_request(AccessId id) {
  const auto it = std::find_if(
      frame_requests_.begin(), frame_requests_.end(),
      [&](const AccessRequest& r) { return r.id == id && r.kind == AccessRequest::Kind::SetText; });
  if (it == frame_requests_.end()) return std::nullopt;
  std::string text = std::move(it->text);
  frame_requests_.erase(it);
  return text;
}

void AccessHub::set_wake(std::function<void()> wake) {
  std::lock_guard lock(mutex_);
  wake_ = std::move(wake);
}

std::shared_ptr<const AccessSnapshot> AccessHub::latest() const {
  std::lock_guard lock(mutex_);
  return latest_;
}

bool AccessHub::post(AccessRequest request) {
  std::function<void()> wake;
  {
    std::lock_guard lock(mutex_);
    // At 64 pending requests the post is refused before any wake, so a rejected request wakes
    // nothing.
    if (pending_.size() >= kMaxPendingRequests) return false;
    pending_.push_back(std::move(request));
    wake = wake_;
  }
  // Runs on the posting thread, after the lock is released.
  if (wake) wake();
  return true;
}

void AccessHub::set_before_events(std::function<void()> hook) {
  std::lock_guard lock(mutex_);
  before_events_ = std::move(hook);
}

void AccessHub::before_events() const {
  std::function<void()> hook;
  {
    std::lock_guard lock(mutex_);
    hook = before_events_;
  }
  if (hook) hook();
}

void AccessHub::set_bridge_name(std::optional<std::string> name) { bridge_name_ = std::move(name); }

std::optional<std::string_view> AccessHub::bridge_name() const {
  if (!bridge_name_) return std::nullopt;
  return std::string_view(*bridge_name_);
}

}  // namespace corvane

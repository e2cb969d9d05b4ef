/*
 * Tracks running children under one mutex. A start is bracketed by begin_start and finish_start,
 * which count it in starting_, so close_and_end can wait for it before it copies children_. Once
 * closed_ is set, begin_start refuses and finish_start hands out no id, so nothing joins children_
 * after that copy is taken.
 */
#include "platform/child_registry.h"

#include <algorithm>
#include <vector>

namespace corvane {

bool ChildRegistry::begin_start() {
  std::lock_guard lock(mutex_);
  if (closed_) return false;
  ++starting_;
  return true;
}

std::optional<ChildRegistry::Id> ChildRegistry::finish_start(std::shared_ptr<RunningChild> child) {
  std::lock_guard lock(mutex_);
  // The count drops and waiters are woken even when the child is refused, so a closing wait never
  // hangs on a start that failed or came after the close.
  --starting_;
  started_.notify_all();
  if (closed_ || !child) return std::nullopt;
  const Id id = next_++;
  children_.emplace(id, std::move(child));
  return id;
}

void ChildRegistry::remove(Id id) {
  std::lock_guard lock(mutex_);
  children_.erase(id);
}

bool ChildRegistry::closed() const {
  std::lock_guard lock(mutex_);
  return closed_;
}

std::size_t ChildRegistry::close_and_end(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  std::vector<std::shared_ptr<RunningChild>> running;
  {
    std::unique_lock lock(mutex_);
    closed_ = true;
    started_.wait_until(lock, deadline, [this] { return starting_ == 0; });
    for (auto& [id, child] : children_) running.push_back(child);
  }
  // Every child is told to end first, so the waits overlap.
  for (auto& child : running) child->terminate();
  std::size_t left = 0;
  for (auto& child : running) {
    // Each wait gets what is left of the one deadline, clamped at zero, so all waits together stay
    // within timeout and late children get a zero wait.
    const auto remaining = std::max(std::chrono::milliseconds(0),
                                    std::chrono::duration_cast<std::chrono::milliseconds>(
                                        deadline - std::chrono::steady_clock::now()));
    if (!child->wait_gone(remaining)) ++left;
  }
  return left;
}

ChildRegistry& process_children() {
  static ChildRegistry* registry = new ChildRegistry();  // never destroyed: used to the very end
  return *registry;
}

std::size_t end_child_processes(std::chrono::milliseconds timeout) {
  return process_children().close_and_end(timeout);
}

}  // namespace corvane

#pragma once
// A reader-writer lock around a value that becomes poisoned when a writer fails midway
// (an exception escaped while it held the lock). A poisoned lock refuses every later
// access, so nobody reads a half-written value; nothing clears the poison.

#include <atomic>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <utility>

namespace corvane {

template <class T>
class PoisonableLock {
 public:
  template <class... Args>
  explicit PoisonableLock(Args&&... args) : value_(std::forward<Args>(args)...) {}

  // Runs fn(T&) under the write lock; false (and fn not run) when poisoned.
  template <class Fn>
  bool write(Fn&& fn) {
    std::unique_lock lock(mutex_);
    if (poisoned_.load()) return false;
    try {
      fn(value_);
    } catch (...) {
      poisoned_.store(true);
      return false;
    }
    return true;
  }

  // Runs fn(const T&) under the read lock and returns its result; none when poisoned.
  template <class Fn>
  auto read(Fn&& fn) const -> std::optional<decltype(fn(std::declval<const T&>()))> {
    std::shared_lock lock(mutex_);
    if (poisoned_.load()) return std::nullopt;
    return fn(value_);
  }

  bool poisoned() const { return poisoned_.load(); }
  void poison() { poisoned_.store(true); }

 private:
  mutable std::shared_mutex mutex_;
  std::atomic<bool> poisoned_{false};
  T value_;
};

}  // namespace corvane

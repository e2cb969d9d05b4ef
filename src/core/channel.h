/*
 * All handles of one channel share a ChannelCore through a shared_ptr. Its mutex guards the queue,
 * the live-sender count and the receiver flag, and its condition variable wakes the receiver. Each
 * Sender that holds a core counts once in senders, and the receiver's blocking calls wait until
 * the queue has a value or that count reaches zero. Closing the Receiver only sets the flag and
 * empties the queue, which makes later sends fail.
 */
#pragma once
// An unbounded multi-producer, single-consumer channel. Senders are copyable; when the
// last sender is gone the receiver sees the channel as disconnected once it is drained.
// Sending never blocks; it fails only when the receiver is gone.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace corvane {

enum class RecvStatus { Value, Timeout, Disconnected };

template <class T>
struct RecvResult {
  RecvStatus status = RecvStatus::Timeout;
  std::optional<T> value;
};

namespace detail {
template <class T>
struct ChannelCore {
  std::mutex mutex;
  std::condition_variable ready;
  std::deque<T> queue;
  int senders = 0;
  // Cleared once by the Receiver's close and never set again.
  bool receiver_alive = true;
};
}  // namespace detail

template <class T>
class Sender {
 public:
  Sender() = default;
  explicit Sender(std::shared_ptr<detail::ChannelCore<T>> core) : core_(std::move(core)) {
    if (core_) {
      std::lock_guard lock(core_->mutex);
      ++core_->senders;
    }
  }
  // A copy goes through the explicit constructor, which adds one to senders.
  Sender(const Sender& other) : Sender(other.core_) {}
  // A move carries the count along with the core; the emptied source's reset then does nothing.
  Sender(Sender&& other) noexcept : core_(std::move(other.core_)) {}
  // Taking the argument by value makes this serve as both copy and move assignment; the previous
  // core ends up in other, whose destructor gives up its count.
  Sender& operator=(Sender other) noexcept {
    std::swap(core_, other.core_);
    return *this;
  }
  ~Sender() { reset(); }

  // False when the receiver has been dropped (the value is discarded).
  bool send(T value) const {
    if (!core_) return false;
    {
      std::lock_guard lock(core_->mutex);
      if (!core_->receiver_alive) return false;
      core_->queue.push_back(std::move(value));
    }
    // Notifying after the lock is released lets the woken receiver take the mutex at once.
    core_->ready.notify_one();
    return true;
  }

  bool connected() const { return core_ != nullptr; }

  // Whether the receiving end still exists (it is gone once its owner ended).
  bool receiver_alive() const {
    if (!core_) return false;
    std::lock_guard lock(core_->mutex);
    return core_->receiver_alive;
  }

  void reset() {
    if (!core_) return;
    bool last = false;
    {
      std::lock_guard lock(core_->mutex);
      last = --core_->senders == 0;
    }
    // Waking on the last sender lets a receiver blocked in recv return Disconnected instead of
    // waiting forever.
    if (last) core_->ready.notify_all();
    core_.reset();
  }

 private:
  std::shared_ptr<detail::ChannelCore<T>> core_;
};

template <class T>
class Receiver {
 public:
  Receiver() = default;
  explicit Receiver(std::shared_ptr<detail::ChannelCore<T>> core) : core_(std::move(core)) {}
  Receiver(const Receiver&) = delete;
  Receiver& operator=(const Receiver&) = delete;
  // The moved-from receiver keeps a null core, so its destructor closes nothing.
  Receiver(Receiver&&) noexcept = default;
  Receiver& operator=(Receiver&& other) noexcept {
    if (this != &other) {
      close();
      core_ = std::move(other.core_);
    }
    return *this;
  }
  ~Receiver() { close(); }

  RecvResult<T> try_recv() {
    if (!core_) return {RecvStatus::Disconnected, std::nullopt};
    std::lock_guard lock(core_->mutex);
    return take_locked();
  }

  template <class Rep, class Period>
  RecvResult<T> recv_timeout(std::chrono::duration<Rep, Period> timeout) {
    if (!core_) return {RecvStatus::Disconnected, std::nullopt};
    std::unique_lock lock(core_->mutex);
    core_->ready.wait_for(lock, timeout,
                          [&] { return !core_->queue.empty() || core_->senders == 0; });
    return take_locked();
  }

  RecvResult<T> recv() {
    if (!core_) return {RecvStatus::Disconnected, std::nullopt};
    std::unique_lock lock(core_->mutex);
    core_->ready.wait(lock, [&] { return !core_->queue.empty() || core_->senders == 0; });
    return take_locked();
  }

 private:
  RecvResult<T> take_locked() {
    // Queued values come before the disconnect, so the receiver drains everything sent before the
    // last sender left.
    if (!core_->queue.empty()) {
      RecvResult<T> result{RecvStatus::Value, std::move(core_->queue.front())};
      core_->queue.pop_front();
      return result;
    }
    if (core_->senders == 0) return {RecvStatus::Disconnected, std::nullopt};
    return {RecvStatus::Timeout, std::nullopt};
  }

  void close() {
    if (!core_) return;
    std::lock_guard lock(core_->mutex);
    core_->receiver_alive = false;
    core_->queue.clear();
  }

  std::shared_ptr<detail::ChannelCore<T>> core_;
};

template <class T>
std::pair<Sender<T>, Receiver<T>> make_channel() {
  auto core = std::make_shared<detail::ChannelCore<T>>();
  // After this line senders is 1; moving the sender into the pair keeps it at 1.
  Sender<T> sender(core);
  Receiver<T> receiver(core);
  return {std::move(sender), std::move(receiver)};
}

}  // namespace corvane

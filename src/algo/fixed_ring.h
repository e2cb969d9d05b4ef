#pragma once
// A first-in-first-out queue of at most N values stored inline: pushing and popping never
// allocate, so a per-cycle store costs nothing on the heap.

#include <array>
#include <cassert>
#include <cstddef>

namespace corvane {

template <class T, std::size_t N>
class FixedRing {
 public:
  static constexpr std::size_t capacity() { return N; }
  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  bool full() const { return count_ == N; }

  // Oldest first: index 0 is the front.
  const T& operator[](std::size_t i) const {
    assert(i < count_);
    return items_[(head_ + i) % N];
  }
  const T& front() const { return (*this)[0]; }

  void pop_front() {
    assert(count_ > 0);
    head_ = (head_ + 1) % N;
    --count_;
  }

  // Precondition: not full (callers drop the front first).
  void push_back(const T& value) {
    assert(count_ < N);
    items_[(head_ + count_) % N] = value;
    ++count_;
  }

  void clear() {
    head_ = 0;
    count_ = 0;
  }

 private:
  std::array<T, N> items_{};
  std::size_t head_ = 0;
  std::size_t count_ = 0;
};

}  // namespace corvane

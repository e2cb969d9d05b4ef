/*
 * A test clock whose three readings are plain fields. advance_ms moves both the monotonic and the
 * unix reading.
 */
#pragma once
// A clock that tests move by hand.

#include "core/clock.h"

namespace corvane::test {

class FakeClock : public Clock {
 public:
  Instant monotonic{};
  std::int64_t unix = 1'700'000'000;
  LocalDateTime local{2026, 12, 13, 9, 5, 7};

  Instant now() const override { return monotonic; }
  std::int64_t unix_seconds() const override { return unix; }
  LocalDateTime local_now() const override { return local; }

  // unix advances by whole seconds only: 1500 ms adds 1, and two calls of 500 ms add nothing.
  void advance_ms(std::int64_t ms) {
    monotonic += std::chrono::milliseconds(ms);
    unix += ms / 1000;
  }
};

}  // namespace corvane::test

#pragma once
// When the window draws its next frame: at the latest one cadence after the previous
// frame (250 ms while visible, 300 ms while hidden, so that hidden frames still drain
// the program's channels), earlier when a frame asked for it, and at once after input
// or a repaint request.

#include <chrono>
#include <optional>

#include "core/clock.h"

namespace corvane {

class RepaintSchedule {
 public:
  static constexpr std::chrono::milliseconds kVisibleCadence{250};
  static constexpr std::chrono::milliseconds kHiddenCadence{300};

  explicit RepaintSchedule(Instant start) : deadline_(start) {}

  // After a frame drawn at `now`: the next one follows after the cadence, or after
  // `requested` when the frame asked for an earlier one (zero: at once).
  void frame_drawn(Instant now, bool visible, std::optional<std::chrono::milliseconds> requested);
  // A repaint request, input or anything else that wants a frame at once.
  void request_now(Instant now);

  bool due(Instant now) const { return now >= deadline_; }
  // How long the loop may wait for messages before the next frame is due.
  std::chrono::milliseconds wait_time(Instant now) const;
  Instant deadline() const { return deadline_; }

 private:
  Instant deadline_;
};

}  // namespace corvane

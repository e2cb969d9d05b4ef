#pragma once
// When the window draws its next frame: at the latest one cadence after the previous
// frame (ui/host/frame_cadence.h), earlier when a frame asked for it, and at once after input
// or a repaint request.

#include <chrono>
#include <optional>

#include "core/clock.h"
#include "ui/host/frame_cadence.h"

namespace corvane {

class RepaintSchedule {
 public:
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

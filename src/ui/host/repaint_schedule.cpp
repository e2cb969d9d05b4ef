#include "ui/host/repaint_schedule.h"

#include <algorithm>

namespace corvane {

void RepaintSchedule::frame_drawn(Instant now, bool visible,
                                  std::optional<std::chrono::milliseconds> requested) {
  std::chrono::milliseconds delay = visible ? kVisibleFrameCadence : kHiddenFrameCadence;
  if (requested) delay = std::clamp(*requested, std::chrono::milliseconds{0}, delay);
  deadline_ = now + delay;
}

void RepaintSchedule::request_now(Instant now) { deadline_ = std::min(deadline_, now); }

std::chrono::milliseconds RepaintSchedule::wait_time(Instant now) const {
  if (now >= deadline_) return std::chrono::milliseconds{0};
  // Round up: waking a little late is fine, spinning awake before the deadline is not.
  return std::chrono::ceil<std::chrono::milliseconds>(deadline_ - now);
}

}  // namespace corvane

/*
 * Implements SystemClock with three time sources: steady time for measuring intervals, wall time
 * for Unix stamps and local time for log lines. It also provides the text formats for local time.
 */
#include "core/clock.h"

#include <ctime>

#include "core/text_format.h"

namespace corvane {

Instant SystemClock::now() const { return std::chrono::steady_clock::now(); }

std::int64_t SystemClock::unix_seconds() const {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::uint64_t SystemClock::unix_millis() const {
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::system_clock::now().time_since_epoch())
                          .count();
  // Wall time before the Unix epoch gives a negative count, which is returned as 0 instead of
  // wrapping around.
  return millis > 0 ? static_cast<std::uint64_t>(millis) : 0;
}

LocalDateTime SystemClock::local_now() const {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
#ifdef _WIN32
  // Both variants fill a tm owned by the caller, so concurrent calls share no static buffer.
  localtime_s(&parts, &now);
#else
  localtime_r(&now, &parts);
#endif
  // tm counts years from 1900 and months from 0, so tm_mon 0 becomes month 1.
  return LocalDateTime{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
                       parts.tm_hour,        parts.tm_min,     parts.tm_sec};
}

const Clock& system_clock() {
  // The function-local static is built once, on first use, and is the same object for every
  // caller.
  static const SystemClock clock;
  return clock;
}

std::string format_time_of_day(const LocalDateTime& t) {
  return format("{:02}:{:02}:{:02}", t.hour, t.minute, t.second);
}

std::string format_date_time(const LocalDateTime& t) {
  return format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", t.year, t.month, t.day, t.hour, t.minute,
                t.second);
}

// The result is negative when later precedes earlier.
double seconds_between(Instant earlier, Instant later) {
  return std::chrono::duration<double>(later - earlier).count();
}

}  // namespace corvane

#pragma once
// Time as the system sees it, behind one interface so that tests can script it:
// a monotonic instant for intervals, Unix seconds for persisted timestamps and the
// local calendar time for the texts the user reads.

#include <chrono>
#include <cstdint>
#include <string>

namespace corvane {

using Instant = std::chrono::steady_clock::time_point;
using Duration = std::chrono::steady_clock::duration;

struct LocalDateTime {
  int year = 1970;
  int month = 1;  // 1..12
  int day = 1;    // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual Instant now() const = 0;
  virtual std::int64_t unix_seconds() const = 0;
  // Unix time in seconds as the program's files record it; 0 before 1970.
  std::uint64_t unix_seconds_or_zero() const {
    const std::int64_t seconds = unix_seconds();
    return seconds > 0 ? static_cast<std::uint64_t>(seconds) : 0;
  }
  // Unix time in milliseconds; 0 before 1970.
  virtual std::uint64_t unix_millis() const { return unix_seconds_or_zero() * 1000; }
  virtual LocalDateTime local_now() const = 0;
};

// The real clocks of the machine.
class SystemClock final : public Clock {
 public:
  Instant now() const override;
  std::int64_t unix_seconds() const override;
  std::uint64_t unix_millis() const override;
  LocalDateTime local_now() const override;
};

const Clock& system_clock();

// "%H:%M:%S", two digits each.
std::string format_time_of_day(const LocalDateTime& t);
// "%Y-%m-%d %H:%M:%S".
std::string format_date_time(const LocalDateTime& t);

double seconds_between(Instant earlier, Instant later);

}  // namespace corvane

#pragma once
// corvane.log: a small diagnostics file for start-up, window creation and what start-up
// found (recovery, a dirty exit, a rejected config.json). Each start of a window instance
// begins a new file and keeps the one before it as corvane.previous.log (replacing an
// older one), so the lines of a run that crashed are still there after the next start;
// every other line is appended. Best effort: no failure of the log ever reaches the
// caller.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/clock.h"
#include "platform/environment.h"
#include "platform/file_system.h"

namespace corvane {

struct LogContext {
  FileSystem& fs;
  const Environment& env;
  const Clock& clock;
  bool portable;
};

// "<state_dir>/corvane.log".
std::string log_file_path(const Environment& env, bool portable);
// "<state_dir>/corvane.previous.log": the log of the run before this one.
std::string previous_log_file_path(const Environment& env, bool portable);

// "[%Y-%m-%d %H:%M:%S] [pid=N] message\n".
std::string format_log_line(const LocalDateTime& time, std::uint32_t pid, std::string_view message);

// With `start_new`, corvane.log is first renamed to corvane.previous.log; when that
// fails, the line is appended to the file as it is (its lines are never discarded),
// after one line that says why.
void write_log_line(const LogContext& context, bool start_new, std::string_view message);

// The process's own log: system file system, environment, clock and portable slot.
void write_log_line(bool start_new, std::string_view message);

}  // namespace corvane

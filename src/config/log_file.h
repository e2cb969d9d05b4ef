#pragma once
// corvane.log: a small diagnostics file for start-up and window creation. Each start of
// a window instance truncates it; every other line is appended. Best effort: no failure
// of the log ever reaches the caller.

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

// "[%Y-%m-%d %H:%M:%S] [pid=N] message\n".
std::string format_log_line(const LocalDateTime& time, std::uint32_t pid, std::string_view message);

void write_log_line(const LogContext& context, bool truncate, std::string_view message);

// The process's own log: system file system, environment, clock and portable slot.
void write_log_line(bool truncate, std::string_view message);

}  // namespace corvane

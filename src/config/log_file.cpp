#include "config/log_file.h"

#include "config/folders.h"
#include "config/portable_mode.h"
#include "core/text_format.h"
#include "platform/paths.h"

namespace corvane {

std::string log_file_path(const Environment& env, bool portable) {
  return join_path(state_dir(env, portable), "corvane.log");
}

std::string format_log_line(const LocalDateTime& time, std::uint32_t pid,
                            std::string_view message) {
  return format("[{}] [pid={}] {}\n", format_date_time(time), pid, message);
}

void write_log_line(const LogContext& context, bool truncate, std::string_view message) {
  const std::string path = log_file_path(context.env, context.portable);
  (void)context.fs.create_directories(parent_path(path));
  // One formatted write per line, so two processes appending at once never interleave
  // within a line.
  const std::string line =
      format_log_line(context.clock.local_now(), context.env.process_id(), message);
  (void)context.fs.write_shared(path, line, truncate);
}

void write_log_line(bool truncate, std::string_view message) {
  write_log_line(
      LogContext{system_file_system(), system_environment(), system_clock(), portable_mode()},
      truncate, message);
}

}  // namespace corvane

#include "config/log_file.h"

#include "config/folders.h"
#include "config/portable_mode.h"
#include "core/text_format.h"
#include "platform/paths.h"

namespace corvane {

std::string log_file_path(const Environment& env, bool portable) {
  return join_path(state_dir(env, portable), "corvane.log");
}

std::string previous_log_file_path(const Environment& env, bool portable) {
  return join_path(state_dir(env, portable), "corvane.previous.log");
}

std::string format_log_line(const LocalDateTime& time, std::uint32_t pid,
                            std::string_view message) {
  return format("[{}] [pid={}] {}\n", format_date_time(time), pid, message);
}

void write_log_line(const LogContext& context, bool start_new, std::string_view message) {
  const std::string path = log_file_path(context.env, context.portable);
  (void)context.fs.create_directories(parent_path(path));
  const LocalDateTime now = context.clock.local_now();
  const std::uint32_t pid = context.env.process_id();
  // The new run never truncates: the old file is renamed away in one step, or, when
  // that fails (held open without delete sharing, a folder of the earlier name), kept
  // and written after. Either way the lines of a run that ended badly survive.
  std::string text;
  if (start_new && context.fs.is_regular_file(path)) {
    const std::string previous = previous_log_file_path(context.env, context.portable);
    if (auto kept = context.fs.replace_file(path, previous); !kept) {
      text =
          format_log_line(now, pid,
                          format("The earlier log could not be kept as corvane.previous.log ({}); "
                                 "this run's lines follow it here.",
                                 kept.error()));
    }
  }
  // One write per call, so two processes appending at once never interleave within a
  // line.
  text += format_log_line(now, pid, message);
  (void)context.fs.write_shared(path, text, /*truncate=*/false);
}

void write_log_line(bool start_new, std::string_view message) {
  write_log_line(
      LogContext{system_file_system(), system_environment(), system_clock(), portable_mode()},
      start_new, message);
}

}  // namespace corvane

#include "daemon/watchdog_state_file.h"

#include "config/folders.h"
#include "config/portable_mode.h"
#include "core/text_format.h"
#include "platform/kept_file.h"
#include "platform/paths.h"

namespace corvane {

std::string watchdog_state_path(const Environment& env, bool portable) {
  return join_path(state_dir(env, portable), "watchdog_state.json");
}

Status save_watchdog_state(const WatchdogDiskState& image, FileSystem& fs, const Environment& env,
                           bool portable) {
  const std::string path = watchdog_state_path(env, portable);
  if (const std::string dir = parent_path(path); !dir.empty()) {
    if (auto made = fs.create_directories(dir); !made) {
      return make_error(format("create watchdog dir failed: {}", made.error()));
    }
  }
  auto text = watchdog_state_to_json(image);
  if (!text) return make_error(format("serialize watchdog state: {}", text.error()));
  if (auto failure = write_atomically(fs, path, path + ".tmp", *text)) {
    if (failure->at_temp()) {
      return make_error(format("write temp watchdog state: {}", failure->text));
    }
    return make_error(format("rename watchdog state: {}", failure->text));
  }
  return ok_status();
}

Status save_watchdog_state(const WatchdogDiskState& image) {
  return save_watchdog_state(image, system_file_system(), system_environment(), portable_mode());
}

WatchdogFileRead read_watchdog_file(const FileSystem& fs, const Environment& env, bool portable) {
  WatchdogFileRead out;
  const std::string path = watchdog_state_path(env, portable);
  // No file (or a folder in its place): nothing was recorded.
  if (!fs.is_regular_file(path)) return out;
  auto text = fs.read_file(path);
  if (!text) {
    out.damage = format("could not be read: {}", text.error());
    return out;
  }
  auto parsed = watchdog_state_from_json(*text);
  if (parsed) {
    out.state = std::move(*parsed);
    return out;
  }
  out.damage = parsed.error();
  if (auto salvage = salvage_watchdog_state(*text)) out.salvage = *salvage;
  return out;
}

WatchdogFileRead read_watchdog_file_keeping_damaged(FileSystem& fs, const Environment& env,
                                                    bool portable, const Clock& clock) {
  WatchdogFileRead out = read_watchdog_file(fs, env, portable);
  if (!out.damage) return out;
  auto kept = keep_damaged_file(fs, watchdog_state_path(env, portable), clock.local_now());
  if (kept) {
    out.kept_as = std::move(kept).value();
  } else {
    out.keep_error = kept.error();
  }
  return out;
}

WatchdogFileRead read_watchdog_file_keeping_damaged() {
  return read_watchdog_file_keeping_damaged(system_file_system(), system_environment(),
                                            portable_mode(), system_clock());
}

std::optional<WatchdogDiskState> load_watchdog_state(const FileSystem& fs, const Environment& env,
                                                     bool portable) {
  return read_watchdog_file(fs, env, portable).state;
}

void mark_watchdog_clean_if_present(FileSystem& fs, const Environment& env, bool portable) {
  auto image = load_watchdog_state(fs, env, portable);
  if (!image) return;
  mark_clean(*image);
  (void)save_watchdog_state(*image, fs, env, portable);
}

void mark_watchdog_clean_if_present() {
  mark_watchdog_clean_if_present(system_file_system(), system_environment(), portable_mode());
}

}  // namespace corvane

#include "daemon/watchdog_state_file.h"

#include "config/folders.h"
#include "config/portable_mode.h"
#include "core/text_format.h"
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
  auto text = fs.read_file(watchdog_state_path(env, portable));
  if (!text) return out;
  auto parsed = watchdog_state_from_json(*text);
  if (parsed) {
    out.state = std::move(*parsed);
    return out;
  }
  if (auto salvage = salvage_watchdog_state(*text)) out.salvage = *salvage;
  return out;
}

WatchdogFileRead read_watchdog_file() {
  return read_watchdog_file(system_file_system(), system_environment(), portable_mode());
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

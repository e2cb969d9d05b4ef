#include "config/config_file.h"

#include <optional>

#include "config/config_json.h"
#include "config/folders.h"
#include "config/log_file.h"
#include "config/portable_mode.h"
#include "core/text_format.h"
#include "platform/paths.h"

namespace corvane {
namespace {

constexpr std::string_view kFileName = "config.json";

// Why load_config would not take the file at `path`: the read or parse error, or none
// when the file is acceptable.
std::optional<std::string> rejection_of(const FileSystem& fs, const std::string& path) {
  auto text = fs.read_file(path);
  if (!text) return text.error();
  auto parsed = config_from_json(*text);
  if (!parsed) return parsed.error();
  return std::nullopt;
}

// A config.json that load_config rejects is the user's only copy of their settings:
// move it aside before a save replaces it. Fails only when it could not be moved.
Status keep_rejected_file(FileSystem& fs, const std::string& path, const LogSink& log) {
  if (!fs.is_regular_file(path)) return ok_status();
  const auto rejection = rejection_of(fs, path);
  if (!rejection) return ok_status();
  const std::string aside = path + ".rejected";
  if (auto moved = fs.replace_file(path, aside); !moved) {
    log(format("config.json was rejected ({}) and could not be moved to config.json.rejected "
               "({}); it was not overwritten",
               *rejection, moved.error()));
    return moved;
  }
  log(format("config.json was rejected ({}); kept it as config.json.rejected", *rejection));
  return ok_status();
}

}  // namespace

std::string config_file_path(const Environment& env, bool portable) {
  return join_path(config_dir(env, portable), kFileName);
}

AppConfig load_config(const FileSystem& fs, const Environment& env, bool portable) {
  auto text = fs.read_file(config_file_path(env, portable));
  if (!text) return AppConfig::defaults();
  // The reader checks the encoding as it goes: invalid UTF-8 anywhere is an error.
  auto parsed = config_from_json(*text);
  if (!parsed) return AppConfig::defaults();
  AppConfig config = std::move(*parsed);
  config.sanitize();
  return config;
}

AppConfig load_config() {
  return load_config(system_file_system(), system_environment(), portable_mode());
}

Status save_config(const AppConfig& config, FileSystem& fs, const Environment& env, bool portable,
                   const LogSink& log) {
  const std::string dir = config_dir(env, portable);
  if (auto made = fs.create_directories(dir); !made) {
    return make_error(format("create config dir failed: {}", made.error()));
  }
  const std::string path = join_path(dir, kFileName);
  const std::string temp_path = path + ".tmp";
  auto text = config_to_json(config);
  if (!text) return make_error(format("serialize config: {}", text.error()));
  if (auto kept = keep_rejected_file(fs, path, log); !kept) {
    return make_error(format("rename config: {}", kept.error()));
  }
  if (auto failure = write_atomically(fs, path, temp_path, *text)) {
    if (failure->stage == AtomicWriteFailure::Stage::WriteTemp) {
      return make_error(format("write temp config: {}", failure->text));
    }
    return make_error(format("rename config: {}", failure->text));
  }
  return ok_status();
}

Status save_config(const AppConfig& config) {
  return save_config(config, system_file_system(), system_environment(), portable_mode(),
                     [](std::string_view line) { write_log_line(false, line); });
}

}  // namespace corvane

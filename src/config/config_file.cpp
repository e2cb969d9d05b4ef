#include "config/config_file.h"

#include <optional>
#include <thread>

#include "config/config_json.h"
#include "config/folders.h"
#include "config/log_file.h"
#include "config/portable_mode.h"
#include "core/text_format.h"
#include "platform/paths.h"

namespace corvane {
namespace {

constexpr std::string_view kFileName = "config.json";
constexpr int kKeptNameAttempts = 10;

// Why a config.json that is there would not be taken now: the read or parse error, or
// none when it is acceptable.
std::optional<std::string> rejection_of(const FileSystem& fs, const std::string& path) {
  auto text = fs.read_file(path);
  if (!text) return format("could not be read: {}", text.error());
  auto parsed = config_from_json(*text);
  if (!parsed) return parsed.error();
  return std::nullopt;
}

// "config.json.rejected-20261213_231502", then "-2", "-3", ... when that name is taken.
std::string kept_name(const LocalDateTime& t, int attempt) {
  std::string name = format("{}.rejected-{:04}{:02}{:02}_{:02}{:02}{:02}", kFileName, t.year,
                            t.month, t.day, t.hour, t.minute, t.second);
  if (attempt > 1) name += format("-{}", attempt);
  return name;
}

void real_sleep(std::chrono::milliseconds delay) { std::this_thread::sleep_for(delay); }

}  // namespace

std::string config_file_path(const Environment& env, bool portable) {
  return join_path(config_dir(env, portable), kFileName);
}

ConfigLoad read_config_file(const FileSystem& fs, const std::string& path,
                            const RetrySleep& sleep) {
  ConfigLoad out{AppConfig::defaults(), std::nullopt};
  // No file (or a folder in its place): nothing of the user's is there to keep.
  if (!fs.is_regular_file(path)) return out;
  Result<std::string> text = fs.read_file(path);
  for (int attempt = 1; !text && attempt < kConfigReadAttempts; ++attempt) {
    if (sleep) sleep(kConfigReadRetryDelay);
    text = fs.read_file(path);
  }
  if (!text) {
    out.rejection = format("could not be read at start: {}", text.error());
    return out;
  }
  // The reader checks the encoding as it goes: invalid UTF-8 anywhere is an error.
  auto parsed = config_from_json(*text);
  if (!parsed) {
    out.rejection = parsed.error();
    return out;
  }
  out.config = std::move(*parsed);
  out.config.sanitize();
  return out;
}

ConfigStore::ConfigStore(FileSystem& fs, const Environment& env, bool portable, const Clock& clock,
                         LogSink log, RetrySleep sleep)
    : fs_(fs),
      env_(env),
      portable_(portable),
      clock_(clock),
      log_(std::move(log)),
      sleep_(std::move(sleep)) {}

AppConfig ConfigStore::load() {
  ConfigLoad loaded = read_config_file(fs_, config_file_path(env_, portable_), sleep_);
  std::lock_guard lock(mutex_);
  rejected_at_load_ = std::move(loaded.rejection);
  return std::move(loaded.config);
}

Result<std::optional<std::string>> ConfigStore::keep_rejected() {
  std::lock_guard lock(mutex_);
  // Only what loading rejected: a file that appeared since is not this start's to judge.
  if (!rejected_at_load_) return std::optional<std::string>();
  return keep_rejected_file(config_file_path(env_, portable_));
}

// A config.json that loading did not take (or that the reader rejects now) is moved to a
// name no earlier kept file has; the result is that name. Fails only when it could not
// be moved.
Result<std::optional<std::string>> ConfigStore::keep_rejected_file(const std::string& path) {
  if (!fs_.is_regular_file(path)) {
    rejected_at_load_.reset();  // gone meanwhile: nothing left to keep
    return std::optional<std::string>();
  }
  std::optional<std::string> reason = rejected_at_load_;
  if (!reason) reason = rejection_of(fs_, path);
  if (!reason) return std::optional<std::string>();

  const std::string folder = parent_path(path);
  const LocalDateTime now = clock_.local_now();
  Status moved = make_error("no free name");
  std::string name;
  for (int attempt = 1; attempt <= kKeptNameAttempts; ++attempt) {
    name = kept_name(now, attempt);
    const std::string aside = join_path(folder, name);
    // An earlier kept file is never replaced (a folder of that name fails the move).
    if (fs_.is_regular_file(aside)) continue;
    moved = fs_.replace_file(path, aside);
    break;
  }
  if (!moved) {
    if (failure_logged_) return Error{moved.error()};  // told at the first attempt
    log_(
        format("config.json was rejected ({}) and could not be moved to {} ({}); it was not "
               "overwritten",
               *reason, name, moved.error()));
    failure_logged_ = true;
    return Error{moved.error()};
  }
  log_(format("config.json was rejected ({}); kept it as {}", *reason, name));
  rejected_at_load_.reset();
  return std::optional<std::string>(name);
}

Status ConfigStore::save(const AppConfig& config) {
  std::lock_guard lock(mutex_);
  Status saved = [&]() -> Status {
    const std::string dir = config_dir(env_, portable_);
    if (auto made = fs_.create_directories(dir); !made) {
      return make_error(format("create config dir failed: {}", made.error()));
    }
    const std::string path = join_path(dir, kFileName);
    auto text = config_to_json(config);
    if (!text) return make_error(format("serialize config: {}", text.error()));
    if (auto kept = keep_rejected_file(path); !kept) {
      return make_error(format("rename config: {}", kept.error()));
    }
    if (auto failure = write_atomically(fs_, path, path + ".tmp", *text)) {
      if (failure->at_temp()) {
        return make_error(format("write temp config: {}", failure->text));
      }
      return make_error(format("rename config: {}", failure->text));
    }
    return ok_status();
  }();
  // A save that keeps failing would otherwise fail in silence at every change.
  if (!saved && !failure_logged_) {
    failure_logged_ = true;
    log_(format("config.json could not be saved: {}", saved.error()));
  }
  return saved;
}

AppConfig load_config(const FileSystem& fs, const Environment& env, bool portable) {
  return read_config_file(fs, config_file_path(env, portable), real_sleep).config;
}

Status save_config(const AppConfig& config, FileSystem& fs, const Environment& env, bool portable,
                   const LogSink& log, const Clock& clock) {
  return ConfigStore(fs, env, portable, clock, log, real_sleep).save(config);
}

namespace {

ConfigStore& process_config_file() {
  static ConfigStore file(
      system_file_system(), system_environment(), portable_mode(), system_clock(),
      [](std::string_view line) { write_log_line(false, line); }, real_sleep);
  return file;
}

}  // namespace

AppConfig load_config() { return process_config_file().load(); }

Status save_config(const AppConfig& config) { return process_config_file().save(config); }

Result<std::optional<std::string>> keep_rejected_config() {
  return process_config_file().keep_rejected();
}

std::optional<std::string> rejected_config_notice(const Result<std::optional<std::string>>& kept) {
  if (!kept) {
    return format(
        "config.json could not be read and could not be moved aside ({}); defaults are in use "
        "and changes are not saved.",
        kept.error());
  }
  if (!*kept) return std::nullopt;
  return format("config.json could not be read and was kept as {}; defaults are in use.", **kept);
}

}  // namespace corvane

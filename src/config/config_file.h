#pragma once
// config.json in the configuration folder. Loading never fails: whatever goes wrong, the
// program starts with the built-in defaults. Saving writes the whole file atomically
// (config.json.tmp, then a rename over config.json) and returns failures as text.
//
// A config.json that is there but that loading could not take (rejected by the reader,
// or unreadable even after a few short retries, as while a scanner or sync tool holds
// it) is the user's only copy of their settings and is never silently destroyed: start-up
// (or else the first save) moves it aside to a name of its own,
// "config.json.rejected-<local time>", never over an earlier kept file, and writes one
// line naming the reason to the log. When it cannot be moved, saves fail and the file
// stays.

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "config/app_config.h"
#include "core/clock.h"
#include "core/result.h"
#include "platform/environment.h"
#include "platform/file_system.h"

namespace corvane {

using LogSink = std::function<void(std::string_view line)>;
// Waits between two read attempts of a file that is there but could not be read.
using RetrySleep = std::function<void(std::chrono::milliseconds)>;

inline constexpr int kConfigReadAttempts = 4;
inline constexpr std::chrono::milliseconds kConfigReadRetryDelay{100};

// config_dir + "config.json".
std::string config_file_path(const Environment& env, bool portable);

// What loading found at config.json.
struct ConfigLoad {
  AppConfig config;  // sanitised; the defaults unless the file was taken
  // Why a file that is there was not taken (the read or the reader's error); none when
  // there is no file or it was taken.
  std::optional<std::string> rejection;
};

// Reads and parses config.json; a file that is there but cannot be read is tried
// kConfigReadAttempts times in all, `sleep` apart. Writes nothing.
ConfigLoad read_config_file(const FileSystem& fs, const std::string& path, const RetrySleep& sleep);

// config.json as one process loads and saves it: loading decides what the first save
// does with the file that is there, and the first failed save is logged once. Thread-safe.
class ConfigStore {
 public:
  ConfigStore(FileSystem& fs, const Environment& env, bool portable, const Clock& clock,
              LogSink log, RetrySleep sleep);

  AppConfig load();
  // Moves a config.json that load() did not take aside now, so that start-up can say
  // where it went: the kept name; none when nothing needs keeping; the error when it
  // could not be moved (each save then tries again first).
  Result<std::optional<std::string>> keep_rejected();
  // Errors, with the system's text: "create config dir failed: {}", "serialize config: {}",
  // "write temp config: {}", "rename config: {}". After a failure config.json is the old
  // file and no config.json.tmp is left.
  Status save(const AppConfig& config);

 private:
  Result<std::optional<std::string>> keep_rejected_file(const std::string& path);

  FileSystem& fs_;
  const Environment& env_;
  bool portable_;
  const Clock& clock_;
  LogSink log_;
  RetrySleep sleep_;
  std::mutex mutex_;
  std::optional<std::string> rejected_at_load_;  // kept aside by the first save
  bool failure_logged_ = false;
};

// The sanitised configuration from config.json, or the defaults when the file is missing,
// unreadable, not UTF-8 or rejected by the reader. Writes nothing.
AppConfig load_config(const FileSystem& fs, const Environment& env, bool portable);
// One save without a load before it: a file the reader rejects now is kept aside.
Status save_config(const AppConfig& config, FileSystem& fs, const Environment& env, bool portable,
                   const LogSink& log, const Clock& clock = system_clock());

// This process's config.json (file system, environment, portable mode, clock and
// corvane.log); the first call fixes the portable decision, which start-up makes first.
AppConfig load_config();
Status save_config(const AppConfig& config);
Result<std::optional<std::string>> keep_rejected_config();

// The window's notice for what keep_rejected found: "config.json could not be read and
// was kept as <name>; defaults are in use." (or that it could not be moved); none when
// nothing was rejected.
std::optional<std::string> rejected_config_notice(const Result<std::optional<std::string>>& kept);

}  // namespace corvane

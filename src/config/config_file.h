#pragma once
// config.json in the configuration folder. Loading never fails: whatever goes wrong, the
// program starts with the built-in defaults. Saving writes the whole file atomically
// (config.json.tmp, then a rename over config.json) and returns failures as text.
//
// A config.json that exists but that the reader rejects is never silently destroyed:
// the first save over it moves it aside to config.json.rejected (replacing an older one)
// and writes one line naming the reader's error to the log.

#include <functional>
#include <string>
#include <string_view>

#include "config/app_config.h"
#include "core/result.h"
#include "platform/environment.h"
#include "platform/file_system.h"

namespace corvane {

using LogSink = std::function<void(std::string_view line)>;

// config_dir + "config.json".
std::string config_file_path(const Environment& env, bool portable);

// The sanitised configuration from config.json, or the defaults when the file is missing,
// unreadable, not UTF-8 or rejected by the reader. Writes nothing.
AppConfig load_config(const FileSystem& fs, const Environment& env, bool portable);
AppConfig load_config();

// Errors, with the system's text: "create config dir failed: {}", "serialize config: {}",
// "write temp config: {}", "rename config: {}". After a failure config.json is the old
// file (config.json.tmp may be left behind).
Status save_config(const AppConfig& config, FileSystem& fs, const Environment& env, bool portable,
                   const LogSink& log);
// This process's file system, environment, portable mode and corvane.log.
Status save_config(const AppConfig& config);

}  // namespace corvane

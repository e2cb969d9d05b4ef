#pragma once
// watchdog_state.json in the state folder (the folder of corvane.log), written through
// watchdog_state.json.tmp and a rename so that a reader never sees half a file.

#include <optional>
#include <string>

#include "core/clock.h"
#include "core/result.h"
#include "daemon/watchdog_disk_state.h"
#include "platform/environment.h"
#include "platform/file_system.h"

namespace corvane {

std::string watchdog_state_path(const Environment& env, bool portable);

// Errors: "create watchdog dir failed: {}", "serialize watchdog state: {}",
// "write temp watchdog state: {}", "rename watchdog state: {}". Every caller ignores them.
Status save_watchdog_state(const WatchdogDiskState& image, FileSystem& fs, const Environment& env,
                           bool portable);
Status save_watchdog_state(const WatchdogDiskState& image);

// What reading the file found.
struct WatchdogFileRead {
  std::optional<WatchdogDiskState> state;  // the file as the reader accepted it
  // Only for a file that exists but was rejected: the locks and floors it still shows.
  std::optional<WatchdogSalvage> salvage;
  // A file that is there but could not be taken (unreadable, or rejected by the reader):
  // why, and the name it was kept under or why it could not be moved aside.
  std::optional<std::string> damage;
  std::optional<std::string> kept_as;
  std::optional<std::string> keep_error;
};

// Reads the file; writes nothing.
WatchdogFileRead read_watchdog_file(const FileSystem& fs, const Environment& env, bool portable);
// The same, and a damaged file is moved aside (platform/kept_file.h) before anything can
// write a fresh one in its place: the start-up read of the instance that writes hardware.
WatchdogFileRead read_watchdog_file_keeping_damaged(FileSystem& fs, const Environment& env,
                                                    bool portable, const Clock& clock);
WatchdogFileRead read_watchdog_file_keeping_damaged();

// None when the file is missing, unreadable or rejected. Logs nothing.
std::optional<WatchdogDiskState> load_watchdog_state(const FileSystem& fs, const Environment& env,
                                                     bool portable);

// The one-shot safe-stock run's part: when the file loads, mark it clean and save it (a
// save error is ignored); when it is missing or rejected, write nothing.
void mark_watchdog_clean_if_present(FileSystem& fs, const Environment& env, bool portable);
void mark_watchdog_clean_if_present();

}  // namespace corvane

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

// What reading the file found.
struct WatchdogFileRead {
  std::optional<WatchdogDiskState> state;  // the file as the reader accepted it
  // Only for a file that exists but was rejected: the locks and floors it still shows.
  std::optional<WatchdogSalvage> salvage;
  // Something that is there but could not be taken (a file unreadable or rejected by the
  // reader, or a folder): why, and the name a copy was kept under or why none could be.
  std::optional<std::string> damage;
  std::optional<std::string> kept_as;
  std::optional<std::string> keep_error;
  // The damage is a file whose bytes could not be read (another program holds it open
  // without sharing, or this user may not open it): nothing is known of what it records.
  // It is not damaged, it is not copied aside, and nothing replaces it before a later read
  // has taken what it holds.
  bool unread = false;
};

// Reads the file; writes nothing.
WatchdogFileRead read_watchdog_file(const FileSystem& fs, const Environment& env, bool portable);

// watchdog_state.json as the instance that writes hardware reads and saves it. A damaged
// file is copied aside (platform/kept_file.h) and stays in place until a save replaces it
// in one rename, so a crash at any moment leaves the damaged file or its replacement on
// disk, never no file (which would start from fresh, unlocked records). A damaged file
// that could not be copied aside is never overwritten: saves fail. So is a file whose
// last read failed: only records that came from it may replace it, so every save fails
// until a read of this store has taken it.
class WatchdogStateStore {
 public:
  WatchdogStateStore(FileSystem& fs, const Environment& env, bool portable, const Clock& clock);

  // The start-up read: a damaged file is copied aside at once, so that the start can say
  // where it went. Also the later read of a file this store could not read.
  WatchdogFileRead read_keeping_damaged();
  // Errors: "watchdog_state.json {why it could not be read}; it is not replaced before it
  // has been read", "watchdog_state.json is damaged ({}) and could not be kept aside ({});
  // it was not overwritten", "create watchdog dir failed: {}", "serialize watchdog state:
  // {}", "write temp watchdog state: {}", "rename watchdog state: {}".
  Status save(const WatchdogDiskState& image);

 private:
  FileSystem& fs_;
  const Environment& env_;
  bool portable_;
  const Clock& clock_;
  // The damaged text read_keeping_damaged() kept a copy of: a save that finds it still in
  // place replaces it without a second copy.
  std::optional<std::string> kept_text_;
  // Why the last read of read_keeping_damaged() could not read the file: no save until a
  // read succeeds.
  std::optional<std::string> unread_;
};

// One save by a store of its own: a damaged file there now is kept aside first.
Status save_watchdog_state(const WatchdogDiskState& image, FileSystem& fs, const Environment& env,
                           bool portable);

// One read by a store of its own.
WatchdogFileRead read_watchdog_file_keeping_damaged(FileSystem& fs, const Environment& env,
                                                    bool portable, const Clock& clock);

// None when the file is missing, unreadable or rejected. Logs nothing.
std::optional<WatchdogDiskState> load_watchdog_state(const FileSystem& fs, const Environment& env,
                                                     bool portable);

}  // namespace corvane

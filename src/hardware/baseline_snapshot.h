#pragma once
// baseline_snapshot.json: the hardware controller's write-ahead record. Before a value
// leaves stock it records that stock may have been left, with the stock power-plan
// values to put back; a clean restore clears the flags again. A start that finds a
// flag set restores stock values before anything else touches the hardware.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/clock.h"
#include "core/result.h"
#include "hardware/power_plan.h"
#include "platform/environment.h"
#include "platform/file_system.h"

namespace corvane {

struct BaselineSnapshot {
  bool active_override = false;  // hardware may be off stock
  std::string scheme_guid_str;   // "" until the first capture
  std::optional<PowerPlanBaseline> power_baselines;
  bool gpu_locked = false;        // the GPU clocks may be locked
  bool ryzenadj_applied = false;  // a ryzenadj value may be in force
  std::uint64_t timestamp_unix = 0;
  // When the machine started (Unix seconds) in the boot that last wrote the file: a GPU
  // clock lock and a ryzenadj value end with that boot. Written only when known; files
  // written before it existed lack it.
  std::optional<std::uint64_t> boot_time_unix = std::nullopt;
  friend bool operator==(const BaselineSnapshot&, const BaselineSnapshot&) = default;
};

// How far two readings of when this boot began may differ within the boot (the tick count
// and the wall clock are read at slightly different moments, each rounded to the second,
// and the wall clock may be corrected a little), and how long after the file's last write
// a later boot must begin.
inline constexpr std::uint64_t kBootTimeToleranceSeconds = 60;

// Two readings of when the machine started that may be the same boot: within
// kBootTimeToleranceSeconds of each other.
bool same_boot(std::uint64_t a, std::uint64_t b);

// The same record apart from when it was written: saving `next` over `saved` would
// change nothing that matters. Boot times of the same boot count as the same.
bool same_record(const BaselineSnapshot& saved, const BaselineSnapshot& next);

// What reading the stored snapshot found.
struct SnapshotRead {
  BaselineSnapshot snapshot;  // the default one when there is none or it is damaged
  // Why a stored snapshot that is there could not be taken (unreadable, not UTF-8,
  // rejected by the reader, or a folder in its place); none when there is none or it was
  // taken.
  std::optional<std::string> damage;
  // The damage is a file whose bytes could not be read (another program holds it open
  // without sharing, or this user may not open it): it is "unread", not damaged. Nothing
  // is known of what it records; it is not copied aside, and no save replaces it before a
  // later read has taken it.
  bool unread = false;
};

// Where the controller keeps its snapshot; tests substitute one in memory.
class SnapshotStore {
 public:
  virtual ~SnapshotStore() = default;
  virtual SnapshotRead read() = 0;
  // The stored snapshot; the default one when there is none or it is damaged.
  BaselineSnapshot load() { return read().snapshot; }
  // Fails while the last read found the file unread: only what came from it may replace it.
  virtual Status save(const BaselineSnapshot& snapshot) = 0;
  // Keeps a copy of a damaged stored snapshot under a name of its own and returns that
  // name; the damaged file stays in place until a save replaces it in one rename, so a
  // crash at any moment leaves the damaged file or its replacement. While a damaged one
  // found by read() is in place without a copy, every save tries this first and fails
  // when it fails: the damaged file is never overwritten.
  virtual Result<std::string> keep_damaged() = 0;
};

// The state folder + "baseline_snapshot.json".
std::string baseline_snapshot_path(const Environment& env, bool portable);
// The same for this process (the system environment and the portable-mode slot).
std::string baseline_snapshot_path();

// The file's text: two-space pretty JSON, keys in field order, no trailing line break.
Result<std::string> serialize_baseline_snapshot(const BaselineSnapshot& snapshot);
// The file's text read back: an object in any key order or an array in field order.
Result<BaselineSnapshot> parse_baseline_snapshot(std::string_view text);

// The snapshot as a file, replaced atomically (written to "<name>.tmp", flushed, renamed).
// A damaged file (rejected, or a folder in its place) is kept as
// "<name>.damaged-<local time>" (platform/kept_file.h); an unread one is left as it is.
class FileSnapshotStore final : public SnapshotStore {
 public:
  FileSnapshotStore(FileSystem& files, std::string path, const Clock& clock = system_clock());
  SnapshotRead read() override;
  Status save(const BaselineSnapshot& snapshot) override;
  Result<std::string> keep_damaged() override;
  const std::string& path() const { return path_; }

 private:
  FileSystem& files_;
  std::string path_;
  const Clock& clock_;
  bool damaged_in_place_ = false;       // read() found it damaged and no save replaced it yet
  std::optional<std::string> unread_;   // why the last read() could not read it
  std::optional<std::string> kept_as_;  // the name its copy was kept under
};

}  // namespace corvane

/*
 * Gives the baseline snapshot its JSON form and stores it in a file. Shared field tables drive
 * both reading and writing, and the boot time is appended as a later key. same_boot and
 * same_record compare records while ignoring the time stamp and small boot-time drift.
 * FileSnapshotStore::read resets the store's state: an unread file blocks save, a damaged one
 * makes save copy it aside first, and kept_as_ stops a second copy of the same damaged file.
 */
#include "hardware/baseline_snapshot.h"

#include <vector>

#include "config/folders.h"
#include "config/portable_mode.h"
#include "core/text_format.h"
#include "json/json_values.h"
#include "platform/kept_file.h"
#include "platform/paths.h"

namespace corvane {

namespace {

constexpr const char* kSnapshotFileName = "baseline_snapshot.json";

// One table lists keys and members in order for both json_read and json_write, so names and order
// cannot differ between reader and writer.
constexpr auto kPowerPlanBaselineFields = [](auto& self, auto&& visit) {
  visit("scheme_guid_str", self.scheme_guid_str);
  visit("procfreqmax_ac", self.procfreqmax_ac);
  visit("procfreqmax_dc", self.procfreqmax_dc);
  visit("procfreqmax1_ac", self.procfreqmax1_ac);
  visit("procfreqmax1_dc", self.procfreqmax1_dc);
  visit("procthrottlemax_ac", self.procthrottlemax_ac);
  visit("procthrottlemax_dc", self.procthrottlemax_dc);
  visit("perfboostmode_ac", self.perfboostmode_ac);
  visit("perfboostmode_dc", self.perfboostmode_dc);
};

constexpr auto kBaselineSnapshotFields = [](auto& self, auto&& visit) {
  visit("active_override", self.active_override);
  visit("scheme_guid_str", self.scheme_guid_str);
  visit("power_baselines", self.power_baselines);
  visit("gpu_locked", self.gpu_locked);
  visit("ryzenadj_applied", self.ryzenadj_applied);
  visit("timestamp_unix", self.timestamp_unix);
};

constexpr std::string_view kBootTimeKey = "boot_time_unix";

}  // namespace

Status json_read(json::Reader& reader, PowerPlanBaseline& baseline) {
  return json::read_fields(reader, "struct PowerPlanBaseline", baseline, kPowerPlanBaselineFields);
}

void json_write(json::Writer& writer, const PowerPlanBaseline& baseline) {
  json::write_fields(writer, baseline, kPowerPlanBaselineFields);
}

// The reader's field list comes from the same table, with the boot time marked added_later so
// files written without that key still read.
Status json_read(json::Reader& reader, BaselineSnapshot& snapshot) {
  std::vector<json::Field> fields;
  kBaselineSnapshotFields(snapshot, [&fields](std::string_view name, auto& target) {
    fields.push_back(json::field(name, target));
  });
  json::Field boot_time = json::field(kBootTimeKey, snapshot.boot_time_unix);
  boot_time.added_later = true;
  fields.push_back(std::move(boot_time));
  return reader.read_record("struct BaselineSnapshot", fields);
}

// The boot time follows the six original keys, and only when known, so a file without
// it reads and looks as it did before.
void json_write(json::Writer& writer, const BaselineSnapshot& snapshot) {
  writer.begin_object();
  kBaselineSnapshotFields(snapshot, [&writer](std::string_view name, const auto& member) {
    json::write_field(writer, name, member);
  });
  // An unknown boot time writes no key at all rather than a null.
  if (snapshot.boot_time_unix) json::write_field(writer, kBootTimeKey, *snapshot.boot_time_unix);
  writer.end_object();
}

// The difference is taken larger minus smaller to avoid unsigned wrap; for example 1000 and 1050
// differ by 50, within 60, while 1000 and 1061 do not.
bool same_boot(std::uint64_t a, std::uint64_t b) {
  return (a > b ? a - b : b - a) <= kBootTimeToleranceSeconds;
}

bool same_record(const BaselineSnapshot& saved, const BaselineSnapshot& next) {
  BaselineSnapshot a = saved;
  BaselineSnapshot b = next;
  // Both sides are copies, so zeroing the time stamps leaves the callers' records as they were.
  a.timestamp_unix = b.timestamp_unix = 0;
  // For example, saved boot 1000 and next 1030 become equal, so drift within one boot is no
  // change; a boot time on one side only still differs.
  if (a.boot_time_unix && b.boot_time_unix && same_boot(*a.boot_time_unix, *b.boot_time_unix)) {
    b.boot_time_unix = a.boot_time_unix;
  }
  return a == b;
}

std::string baseline_snapshot_path(const Environment& env, bool portable) {
  return join_path(state_dir(env, portable), kSnapshotFileName);
}

std::string baseline_snapshot_path() {
  return baseline_snapshot_path(system_environment(), portable_mode());
}

Result<std::string> serialize_baseline_snapshot(const BaselineSnapshot& snapshot) {
  return json::write_document(snapshot);
}

Result<BaselineSnapshot> parse_baseline_snapshot(std::string_view text) {
  return json::parse_document<BaselineSnapshot>(text);
}

FileSnapshotStore::FileSnapshotStore(FileSystem& files, std::string path, const Clock& clock)
    : files_(files), path_(std::move(path)), clock_(clock) {}

SnapshotRead FileSnapshotStore::read() {
  SnapshotRead out;
  const StateFileRead found = read_state_file_judged(files_, path_);
  if (found.problem) {
    out.damage = found.problem;
    out.unread = found.unread;
  } else if (!found.text) {
    // Nothing there: nothing was recorded.
  } else if (auto parsed = parse_baseline_snapshot(*found.text); !parsed.ok()) {
    out.damage = parsed.error();
  } else {
    out.snapshot = std::move(parsed).value();
  }
  // Each read replaces the store's view. The unread reason blocks save, damage counts as in place
  // only when the bytes were read, and any earlier copy name belonged to what the file held
  // before.
  unread_.reset();
  if (out.unread) unread_ = out.damage;
  damaged_in_place_ = out.damage.has_value() && !out.unread;
  kept_as_.reset();
  return out;
}

Result<std::string> FileSnapshotStore::keep_damaged() {
  // The reason of the unread read is returned as this call's error.
  if (unread_) return make_error(*unread_);  // what cannot be read cannot be copied either
  if (kept_as_) return *kept_as_;            // the damaged file in place has its copy already
  auto kept = keep_damaged_file(files_, path_, clock_.local_now());
  // The name is remembered only for damage found by read(), so a repeated call returns it without
  // copying again; otherwise every call makes a new copy.
  if (kept.ok() && damaged_in_place_) kept_as_ = kept.value();
  return kept;
}

Status FileSnapshotStore::save(const BaselineSnapshot& snapshot) {
  if (unread_) {
    return make_error(
        format("baseline_snapshot.json {}; it is not replaced before it has been read", *unread_));
  }
  // A damaged file is copied aside before it is replaced; if that fails nothing is written.
  if (damaged_in_place_ && !kept_as_) {
    if (auto kept = keep_damaged(); !kept.ok()) {
      return make_error(
          format("baseline_snapshot.json is damaged and could not be kept aside ({}); it was not "
                 "overwritten",
                 kept.error()));
    }
  }
  const std::string folder = parent_path(path_);
  if (!folder.empty()) {
    if (auto made = files_.create_directories(folder); !made) {
      return make_error(format("Failed to create snapshot directory {}: {}", folder, made.error()));
    }
  }
  auto text = serialize_baseline_snapshot(snapshot);
  if (!text.ok()) {
    return make_error(format("Failed to serialize baseline snapshot: {}", text.error()));
  }
  const std::string name = file_name(path_);
  // A path with an empty file name still gets a temp name from the default file name.
  const std::string temp =
      join_path(folder, (name.empty() ? std::string(kSnapshotFileName) : name) + ".tmp");
  if (auto failure = write_atomically(files_, path_, temp, *text)) {
    // Each stage before the rename names the temp file; a rename failure leaves the switch and
    // reports against the target path.
    switch (failure->stage) {
      case AtomicWriteFailure::Stage::CreateTemp:
        return make_error(format("Failed to create temp snapshot {}: {}", temp, failure->text));
      case AtomicWriteFailure::Stage::WriteTemp:
        return make_error(format("Failed to write temp snapshot {}: {}", temp, failure->text));
      case AtomicWriteFailure::Stage::SyncTemp:
        return make_error(format("Failed to sync temp snapshot {}: {}", temp, failure->text));
      case AtomicWriteFailure::Stage::Rename: break;
    }
    return make_error(format("Failed to atomically replace snapshot {}: {}", path_, failure->text));
  }
  // The damaged file is gone now, replaced by this one.
  damaged_in_place_ = false;
  // The next damaged file found gets a copy of its own.
  kept_as_.reset();
  return ok_status();
}

}  // namespace corvane

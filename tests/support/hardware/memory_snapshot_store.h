#pragma once
// The baseline snapshot kept in memory, with every save recorded and failures on demand.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/text_format.h"

#include "hardware/baseline_snapshot.h"

namespace corvane::test {

class MemorySnapshotStore : public SnapshotStore {
 public:
  std::optional<BaselineSnapshot> stored;  // what "the file" holds; none: no file
  std::vector<BaselineSnapshot> saves;     // every successful save, in order
  int failing_saves = 0;                   // this many next saves fail (-1: all)
  int failed_saves = 0;
  // Saves of snapshots this refuses fail as well.
  std::function<bool(const BaselineSnapshot&)> refuse;
  // When set, every save attempt is also appended here, e.g. "save override=1 gpu=0 ryzenadj=0".
  std::vector<std::string>* journal = nullptr;

  // Set: "the file" is there but damaged, for this reason; keep_damaged() keeps a copy,
  // and the damaged file stays until a save replaces it.
  std::optional<std::string> damage;
  bool keep_fails = false;
  // Set: "the file" is there but cannot be read (held open by another program), for this
  // reason; every read finds it unread, and every save fails while it is set or since a
  // read found it so (only what came from the file may replace it).
  std::optional<std::string> unread;
  bool last_read_unread = false;
  int reads = 0;
  std::vector<std::string> kept;  // names damaged files were kept under

  SnapshotRead read() override {
    ++reads;
    last_read_unread = unread.has_value();
    if (unread) return {BaselineSnapshot{}, unread, true};
    if (damage) return {BaselineSnapshot{}, damage};
    return {stored.value_or(BaselineSnapshot{}), std::nullopt};
  }
  Result<std::string> keep_damaged() override {
    if (keep_fails) return make_error("Access is denied.");
    std::string name = "baseline_snapshot.json.damaged-20261214_081530";
    kept.push_back(name);
    return name;
  }
  Status save(const BaselineSnapshot& snapshot) override {
    if (journal) {
      journal->push_back(format("save override={} gpu={} ryzenadj={}",
                                int(snapshot.active_override), int(snapshot.gpu_locked),
                                int(snapshot.ryzenadj_applied)));
    }
    if (unread || last_read_unread) {
      ++failed_saves;
      return make_error(
          "baseline_snapshot.json could not be read; it is not replaced before it "
          "has been read");
    }
    if (damage && kept.empty()) {
      return make_error("baseline_snapshot.json is damaged; it was not overwritten");
    }
    if (failing_saves != 0 || (refuse && refuse(snapshot))) {
      if (failing_saves > 0) --failing_saves;
      ++failed_saves;
      return make_error("Failed to write temp snapshot baseline_snapshot.json.tmp: Disk full");
    }
    stored = snapshot;
    damage.reset();  // replaced
    saves.push_back(snapshot);
    return ok_status();
  }
};

}  // namespace corvane::test

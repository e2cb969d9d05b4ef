#pragma once
// What changed between two published frames, as the events a platform bridge raises for
// assistive clients: the keyboard focus moved, a node's name, value or selected state
// changed, a live region's text changed (announcements and the notice line), or the
// tree's shape changed (a page switch). Nodes are matched by id; the first frame a
// bridge sees raises nothing.

#include <cstdint>
#include <vector>

#include "ui/access/access_snapshot.h"

namespace corvane {

struct AccessEvent {
  enum class Kind : std::uint8_t {
    FocusChanged,       // id: the node that has the focus now
    NameChanged,        // the label
    ValueChanged,       // the value text
    RangeValueChanged,  // the numeric value
    ToggleChanged,      // a check box's checked state
    SelectionChanged,   // a selectable node's selected state
    LiveRegionChanged,  // a live node's text; read politely or assertively
    StructureChanged,   // id 0: the set of nodes or their parents changed
  };
  Kind kind = Kind::FocusChanged;
  AccessId id = 0;
  LiveSetting live = LiveSetting::Off;  // LiveRegionChanged only
  friend bool operator==(const AccessEvent&, const AccessEvent&) = default;
};

std::vector<AccessEvent> diff_snapshots(const AccessSnapshot* before, const AccessSnapshot& after);

}  // namespace corvane

/*
 * Compares two snapshots to list the events a bridge raises. A single structure event comes first
 * when the node set or any parent differs. Then, for each node in the newer snapshot's order, it
 * adds name, value, range, toggle or selection and live-region events. A focus event comes last.
 * Nodes found only in the older snapshot add nothing beyond the structure event.
 */
#include "ui/access/access_events.h"

namespace corvane {
namespace {

bool same_structure(const AccessSnapshot& a, const AccessSnapshot& b) {
  // Equal counts, then each newer node's parent; a node that moved under another parent counts as
  // a reshape.
  if (a.nodes().size() != b.nodes().size()) return false;
  for (const AccessNode& node : b.nodes()) {
    const AccessNode* old = a.find(node.id);
    if (!old || old->parent != node.parent) return false;
  }
  return true;
}

}  // namespace

std::vector<AccessEvent> diff_snapshots(const AccessSnapshot* before, const AccessSnapshot& after) {
  std::vector<AccessEvent> events;
  if (!before) return events;
  using Kind = AccessEvent::Kind;

  if (!same_structure(*before, after))
    events.push_back({Kind::StructureChanged, 0, LiveSetting::Off});

  for (const AccessNode& node : after.nodes()) {
    const AccessNode* old = before->find(node.id);
    const bool live = node.live != LiveSetting::Off;
    if (!old) {
      // A live region that appears with text is news (the first announcement, a notice).
      if (live && !node.value.empty())
        events.push_back({Kind::LiveRegionChanged, node.id, node.live});
      continue;
    }
    const bool name_changed = old->label != node.label;
    const bool value_changed = old->value != node.value;
    if (name_changed) events.push_back({Kind::NameChanged, node.id, LiveSetting::Off});
    if (value_changed) events.push_back({Kind::ValueChanged, node.id, LiveSetting::Off});
    if (old->numeric_value != node.numeric_value)
      events.push_back({Kind::RangeValueChanged, node.id, LiveSetting::Off});
    if (old->selected != node.selected) {
      events.push_back(
          {node.role == AccessRole::CheckBox ? Kind::ToggleChanged : Kind::SelectionChanged,
           node.id, LiveSetting::Off});
    }
    // A changed live node is announced only while its value is non-empty, so clearing a notice
    // raises ValueChanged but no announcement.
    if (live && (name_changed || value_changed) && !node.value.empty()) {
      events.push_back({Kind::LiveRegionChanged, node.id, node.live});
    }
  }

  const AccessNode* was = before->focused();
  const AccessNode* now = after.focused();
  // Losing the focus entirely raises nothing; only a new or different focused node does.
  if (now && (!was || was->id != now->id))
    events.push_back({Kind::FocusChanged, now->id, LiveSetting::Off});
  return events;
}

}  // namespace corvane

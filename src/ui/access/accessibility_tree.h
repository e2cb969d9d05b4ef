#pragma once
// The window's accessibility tree. Dear ImGui has none, so every custom-drawn interactive
// element (and every standard widget, through the thin wrappers) publishes one node per
// frame here: role, label, description, value, numeric range, shortcut, selected state
// and live setting, with its bounds and its parent. The tree is rebuilt every frame; node
// ids are stable across frames (Dear ImGui's id of the element, or a hash of a fixed
// name), so a platform provider (UI Automation) can serve it and track focus and changes.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/geometry.h"

namespace corvane {

enum class AccessRole : std::uint8_t {
  Window,
  Pane,
  Group,
  Button,
  Tab,
  CheckBox,
  Slider,
  TextField,
  Meter,
  Region,
  StatusText,  // a live status line (not "Status": GCC 12 -Wshadow takes it for core's Status)
  Label,
  Table,
  ProgressBar,
  TableHeader,   // a table's header row
  ColumnHeader,  // one cell of the header row
  TableRow,      // a row of data; its label reads the row's cells with their headers
  TableCell,     // its label is the cell's text, its description the column's header
};

enum class LiveSetting : std::uint8_t { Off, Polite, Assertive };

using AccessId = std::uint64_t;

struct AccessNode {
  AccessId id = 0;
  AccessId parent = 0;  // 0: the root
  AccessRole role = AccessRole::Group;
  std::string label;
  std::string description;
  std::string value;
  std::optional<double> numeric_value;
  std::optional<double> numeric_min;
  std::optional<double> numeric_max;
  std::string shortcut;
  std::optional<bool> selected;
  LiveSetting live = LiveSetting::Off;
  Rect bounds;
  bool focusable = false;
  bool focused = false;
  // Drawn inside a disabled scope: shown, but takes no input.
  bool enabled = true;
  // Not visible although it exists (a platform bridge also marks nodes outside their
  // panel, and every node of a hidden window, as offscreen).
  bool offscreen = false;
  // The toolkit window the element was drawn in (Dear ImGui's window id; 0: unknown), so
  // keyboard focus can be moved to it from outside the frame.
  std::uint32_t host_window = 0;
};

// A stable id from a fixed name (FNV-1a, never 0).
AccessId access_id_from_name(std::string_view name);
// A stable id derived from `base` and `value` (FNV-1a over the value's bytes, started from
// `base`; never 0): the ids of parts of an element, and the next candidate for a taken id.
AccessId access_id_mixed(AccessId base, std::uint64_t value);

class AccessTree {
 public:
  // Whether an accessibility client wants the tree this frame. Widgets skip building
  // nodes when it does not (the thermal announcer still updates its cache).
  bool enabled() const { return enabled_; }
  void set_enabled(bool enabled) { enabled_ = enabled; }

  // Drops last frame's nodes.
  void begin_frame();

  // Adds a node under the current parent and returns its id. Ignored when disabled.
  AccessId add(AccessNode node);
  // Adds a node under the current parent at `position` in drawing order (a header that is
  // decided after the body it heads was drawn).
  AccessId insert(std::size_t position, AccessNode node);
  std::size_t size() const { return nodes_.size(); }

  // `wanted`, or an id derived from it that no node of this frame has yet (texts that
  // repeat within one id scope).
  AccessId unused_id(AccessId wanted) const;

  // Puts the current parent's children added from `first` on in reading order: row by
  // row from the top, left to right within a row (a grid drawn column by column). Their
  // own children stay with them.
  void order_by_rows(std::size_t first);

  // Nodes added between push and pop become children of `id`.
  void push_parent(AccessId id);
  void pop_parent();
  AccessId current_parent() const { return parents_.empty() ? 0 : parents_.back(); }

  // A container learns its bounds after its children were laid out.
  void set_bounds(AccessId id, const Rect& bounds);
  // A container learns its value after its children ran (a card's badge).
  void set_value(AccessId id, std::string value);
  void set_label(AccessId id, std::string label);
  void set_offscreen(AccessId id, bool offscreen);

  const std::vector<AccessNode>& nodes() const { return nodes_; }
  const AccessNode* find(AccessId id) const;
  const AccessNode* find_by_label(std::string_view label) const;
  std::vector<const AccessNode*> children(AccessId parent) const;

 private:
  // The node added last with `id` (a later node with a taken id is the one a setter means).
  AccessNode* latest(AccessId id);

  bool enabled_ = true;
  std::vector<AccessNode> nodes_;
  std::vector<AccessId> parents_;
};

// Adds a container node and makes it the parent for the scope's lifetime.
class AccessScope {
 public:
  AccessScope(AccessTree* tree, AccessNode node);
  ~AccessScope();
  AccessScope(const AccessScope&) = delete;
  AccessScope& operator=(const AccessScope&) = delete;

 private:
  AccessTree* tree_;
  bool pushed_ = false;
};

}  // namespace corvane

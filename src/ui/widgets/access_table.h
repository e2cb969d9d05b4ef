#pragma once
// A table as assistive technology reads it: the table node, a header row of column
// headers, then one node per row holding one node per cell. A cell reads its own text
// (its description names the column); a row reads its cells in order, each after its
// column's header, e.g. "CPU Channel / Surface, RATIO 6.09:1, GRADE AA". Widgets drawn
// inside a row while it is open become the row's children; a row of widgets, or of a
// single text, is named by its place ("Row 2"), its children naming themselves.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/geometry.h"
#include "ui/access/accessibility_tree.h"
#include "ui/widgets/ui_context.h"

namespace corvane {

class AccessTable {
 public:
  // Publishes the table node named `label` under the current parent.
  AccessTable(const UiContext& ui, AccessId id, std::string label);
  // A table that is not drawn this frame (scrolled out of view) is published all the same,
  // so that a reader keeps it: every node of it lies over `area` (where the table is, as
  // far as it is known) and is marked offscreen.
  AccessTable(const UiContext& ui, AccessId id, std::string label, const Rect& area);
  ~AccessTable();
  AccessTable(const AccessTable&) = delete;
  AccessTable& operator=(const AccessTable&) = delete;

  // Starts the next row (the one before it ends); the first row may be the header row.
  // A row's id (and its cells') follows its place in the table, or, given `key`, what
  // the row shows (a sample's time stamp), so that it stays with its entry while newer
  // rows push it down, as the audit log's rows do.
  void begin_row(bool header, std::optional<std::uint64_t> key = std::nullopt);
  // The next cell of the open row, drawn over `bounds` (a table not drawn: its area).
  void cell(std::string_view text, const Rect& bounds);

 private:
  void open(std::string label);
  void end_row();
  AccessId node_id(std::size_t column) const;
  bool active() const { return ui_.access && ui_.access->enabled(); }

  const UiContext& ui_;
  AccessId id_ = 0;
  std::optional<Rect> unshown_area_;
  bool pushed_ = false;
  std::vector<std::string> headers_;
  std::size_t rows_ = 0;
  AccessId row_ = 0;
  bool row_is_header_ = false;
  std::size_t column_ = 0;
  std::size_t row_first_ = 0;    // the tree's size when the row began: its nodes follow
  std::size_t cells_named_ = 0;  // cells of the open row with a text
  std::string row_label_;
  Rect row_bounds_;
  Rect bounds_;
};

}  // namespace corvane

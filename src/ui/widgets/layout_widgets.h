#pragma once
// Layout pieces the views share: a row that wraps its items onto further lines, a scroll
// area of fixed height (or of its content's height up to a maximum), and a striped grid
// with a strong header row.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ui/paint/color.h"
#include "ui/widgets/access_table.h"
#include "ui/paint/painter.h"
#include "ui/widgets/ui_context.h"

namespace corvane {

// Items placed side by side while they fit the available width; an item that would
// cross the right edge starts a new line. Call next() before each item with its width.
class WrapRow {
 public:
  WrapRow() = default;
  void next(float item_width);

 private:
  bool first_ = true;
};

// A button lettered and outlined in `color` on the theme's fill (the views' reset
// buttons), placed as the next item of `row`, in an id scope of its own named
// `scope_id`. True when pressed.
bool outlined_row_button(const UiContext& ui, WrapRow& row, std::string_view scope_id,
                         std::string_view label, TextStyle font, Rgba color);

enum class ScrollHeight : std::uint8_t {
  Fixed,        // always `height`, also when the content is lower or empty
  ShrinkToFit,  // the content's height, at most `height`
};

// A vertical-only scroll area over the available width; the scroll bar shows when the
// content needs more room. Its items join the enclosing keyboard navigation.
class ScrollArea {
 public:
  ScrollArea(std::string_view id, float height, ScrollHeight mode);
  ~ScrollArea();
  ScrollArea(const ScrollArea&) = delete;
  ScrollArea& operator=(const ScrollArea&) = delete;

 private:
  unsigned int storage_key_ = 0;
};

enum class GridSizing : std::uint8_t {
  FitCells,             // every column as wide as its widest cell
  LastColumnStretches,  // the last column takes the rest of the width (its texts wrap)
  // Every column as wide as its widest cell; the grid scrolls sideways when its columns
  // need more than the available width (a large UI scale), and down beyond `max_height`,
  // the header row staying in view. Its height follows its rows up to `max_height`.
  FitCellsScrolling,
};

// A striped grid of `columns` columns sized to their cells, one Dear ImGui table,
// published as a table named `name` (header cells are its column headers). Rows are
// written cell by cell; `header` cells are strong. Nothing is drawn while the grid is
// scrolled out of sight (`visible()` false), but its texts are still published, as an
// offscreen table; widgets in its cells are not (open_cell false): a grid that holds
// widgets does not scroll, so its rows are always laid out.
class StripedGrid {
 public:
  StripedGrid(const UiContext& ui, std::string_view id, std::string_view name, int columns,
              GridSizing sizing = GridSizing::FitCells, float max_height = 0.0f);
  ~StripedGrid();
  StripedGrid(const StripedGrid&) = delete;
  StripedGrid& operator=(const StripedGrid&) = delete;

  bool visible() const { return visible_; }
  // One cell of the current row, left to right; the row ends after the last column.
  void header(std::string_view text, TextStyle style, Rgba color);
  // A strong heading in the first column of a row of its own (a group of rows below it),
  // read as a row, not as column headers.
  void group_heading(std::string_view text, TextStyle style, Rgba color);
  // `wrap`: long texts break into lines at the column's width.
  void cell(std::string_view text, TextStyle style, Rgba color, bool wrap = false);
  // Moves to the next cell for widgets the caller draws there; false while not visible.
  bool open_cell();

 private:
  void next_cell(bool header);
  // A cell of a grid not drawn: published only.
  void unshown_cell(std::string_view text, bool header);
  void strong_text(std::string_view text, TextStyle style, Rgba color);

  const UiContext& ui_;
  std::optional<AccessTable> table_;
  int columns_ = 0;
  int column_ = 0;
  bool visible_ = false;
  unsigned int height_key_ = 0;  // FitCellsScrolling: where the rows' height is kept
};

}  // namespace corvane

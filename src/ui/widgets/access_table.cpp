#include "ui/widgets/access_table.h"

#include <algorithm>
#include <utility>

namespace corvane {
namespace {

Rect united(const Rect& a, const Rect& b) {
  if (!a.has_area()) return b;
  if (!b.has_area()) return a;
  return {{std::min(a.min.x, b.min.x), std::min(a.min.y, b.min.y)},
          {std::max(a.max.x, b.max.x), std::max(a.max.y, b.max.y)}};
}

}  // namespace

AccessTable::AccessTable(const UiContext& ui, AccessId id, std::string label) : ui_(ui), id_(id) {
  open(std::move(label));
}

AccessTable::AccessTable(const UiContext& ui, AccessId id, std::string label, const Rect& area)
    : ui_(ui), id_(id), unshown_area_(area) {
  open(std::move(label));
}

void AccessTable::open(std::string label) {
  if (!active()) return;
  AccessNode node;
  node.id = id_;
  node.role = AccessRole::Table;
  node.label = std::move(label);
  if (unshown_area_) {
    node.bounds = *unshown_area_;
    node.offscreen = true;
  }
  ui_.publish(std::move(node));
  ui_.access->push_parent(id_);
  pushed_ = true;
}

AccessTable::~AccessTable() {
  if (!pushed_) return;
  end_row();
  ui_.access->pop_parent();
  if (unshown_area_) bounds_ = *unshown_area_;
  ui_.access->set_bounds(id_, bounds_);
  // Every row scrolled out of the table's own area, or the whole table out of the view.
  if (ui_.scrolled_away(bounds_)) ui_.access->set_offscreen(id_, true);
  ui_.access->set_value(id_, rows_ == 1 ? std::string("1 row") : std::to_string(rows_) + " rows");
}

void AccessTable::begin_row(bool header, std::optional<std::uint64_t> key) {
  if (!pushed_) return;
  end_row();
  row_is_header_ = header;
  if (!header) ++rows_;
  if (header || !key) {
    row_ = access_id_mixed(id_, header ? 0 : rows_);
  } else {
    // Keyed ids apart from the places' (two rows showing the same entry still get two).
    row_ = ui_.access->unused_id(access_id_mixed(access_id_mixed(id_, ~std::uint64_t{0}), *key));
  }
  AccessNode node;
  node.id = row_;
  node.role = header ? AccessRole::TableHeader : AccessRole::TableRow;
  node.label = header ? "Column headers" : "Row " + std::to_string(rows_);
  ui_.publish(std::move(node));
  ui_.access->push_parent(row_);
  row_first_ = ui_.access->size();
  column_ = 0;
  cells_named_ = 0;
  row_label_.clear();
  row_bounds_ = {};
}

void AccessTable::cell(std::string_view text, const Rect& bounds) {
  if (!pushed_ || row_ == 0) return;
  const std::size_t column = column_++;
  if (text.empty()) {
    // Nothing drawn, nothing read; the column still counts.
    if (row_is_header_) headers_.emplace_back();
    return;
  }
  std::string_view header;
  if (row_is_header_) {
    headers_.emplace_back(text);
  } else if (column < headers_.size()) {
    header = headers_[column];
  }
  AccessNode node;
  node.id = node_id(column);
  node.role = row_is_header_ ? AccessRole::ColumnHeader : AccessRole::TableCell;
  node.label = std::string(text);
  node.description = std::string(header);
  node.bounds = unshown_area_ ? *unshown_area_ : bounds;
  node.offscreen = unshown_area_.has_value();
  ui_.publish(std::move(node));

  ++cells_named_;
  if (!row_label_.empty()) row_label_ += ", ";
  if (column > 0 && !header.empty()) {
    row_label_ += header;
    row_label_ += ' ';
  }
  row_label_ += text;
}

AccessId AccessTable::node_id(std::size_t column) const {
  return access_id_mixed(row_, column + 1);
}

void AccessTable::end_row() {
  if (row_ == 0) return;
  ui_.access->pop_parent();
  // A row is named after its cells only where that says more than one of them: a row of
  // widgets, or of one text (a group's heading), keeps the name of its place ("Row 2")
  // and is read through what it holds, which names itself; the row named the same would
  // be heard twice in a row.
  if (cells_named_ > 1) ui_.access->set_label(row_, row_label_);
  // A row of widgets spans its widgets, as a row of cells its cells; it is offscreen
  // exactly when that span is scrolled out of its area.
  const std::vector<AccessNode>& nodes = ui_.access->nodes();
  for (std::size_t i = row_first_; i < nodes.size(); ++i) {
    if (nodes[i].parent == row_) row_bounds_ = united(row_bounds_, nodes[i].bounds);
  }
  if (unshown_area_) row_bounds_ = *unshown_area_;
  ui_.access->set_bounds(row_, row_bounds_);
  ui_.access->set_offscreen(row_, unshown_area_ || ui_.scrolled_away(row_bounds_));
  bounds_ = united(bounds_, row_bounds_);
  row_ = 0;
}

}  // namespace corvane

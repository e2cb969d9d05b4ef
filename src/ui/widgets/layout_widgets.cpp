#include "ui/widgets/layout_widgets.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>

#include "ui/widgets/form_widgets.h"
#include "ui/widgets/interaction.h"

namespace corvane {

void WrapRow::next(float item_width) {
  if (first_) {
    first_ = false;
    return;
  }
  ImGui::SameLine();
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  if (window->DC.CursorPos.x + item_width > window->WorkRect.Max.x) ImGui::NewLine();
}

bool outlined_row_button(const UiContext& ui, WrapRow& row, std::string_view scope_id,
                         std::string_view label, TextStyle font, Rgba color) {
  const IdScope scope(scope_id);
  ButtonOptions options;
  options.font = font;
  options.text_color = color;
  options.outline = Stroke{1.0f, color};
  row.next(button_size(ui, label, options).x);
  return ui_button(ui, label, options);
}

ScrollArea::ScrollArea(std::string_view id, float height, ScrollHeight mode) {
  ImGuiWindow* parent = ImGui::GetCurrentWindow();
  storage_key_ = widget_id(id);
  float shown = height;
  if (mode == ScrollHeight::ShrinkToFit) {
    // The content's height is known after it was laid out once: the area follows it from
    // the frame after.
    const float content = parent->StateStorage.GetFloat(storage_key_, height);
    shown = std::clamp(content, 1.0f, height);
  } else {
    storage_key_ = 0;
  }
  const std::string name(id);
  ImGui::PushStyleColor(ImGuiCol_ChildBg, IM_COL32(0, 0, 0, 0));
  ImGui::BeginChild(name.c_str(), ImVec2(0.0f, shown), false, ImGuiWindowFlags_NavFlattened);
  ImGui::PopStyleColor();
}

ScrollArea::~ScrollArea() {
  ImGuiWindow* child = ImGui::GetCurrentWindow();
  const float content = child->DC.CursorMaxPos.y - child->DC.CursorStartPos.y;
  ImGui::EndChild();
  if (storage_key_ != 0)
    ImGui::GetCurrentWindow()->StateStorage.SetFloat(storage_key_, std::max(content, 1.0f));
}

StripedGrid::StripedGrid(const UiContext& ui, std::string_view id, std::string_view name,
                         int columns, GridSizing sizing, float max_height)
    : ui_(ui), columns_(columns) {
  const std::string table_id(id);
  ImGuiTableFlags flags =
      ImGuiTableFlags_RowBg | ImGuiTableFlags_SizingFixedFit | ImGuiTableFlags_NoSavedSettings;
  ImVec2 outer(0.0f, 0.0f);
  if (sizing == GridSizing::FitCellsScrolling) {
    // The rows' height is known once they were laid out: the grid follows it from the
    // frame after.
    flags |= ImGuiTableFlags_ScrollX | ImGuiTableFlags_ScrollY;
    height_key_ = widget_id(table_id + "#rows_height");
    const float rows = ImGui::GetCurrentWindow()->StateStorage.GetFloat(height_key_, max_height);
    outer.y = std::clamp(rows, 1.0f, std::max(max_height, 1.0f));
  }
  if (columns <= 0) return;
  // Taken in the enclosing window's id scope, where it is the same whether or not the
  // grid is drawn (a drawn one scopes the ids of what is inside).
  const AccessId table = widget_id(id);
  // Where a scrolling grid's frame goes: all of the available width, its height.
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const Rect frame{{at.x, at.y},
                   {at.x + std::max(ImGui::GetContentRegionAvail().x, 1.0f), at.y + outer.y}};
  visible_ = ImGui::BeginTable(table_id.c_str(), columns, flags, outer);
  if (visible_ && height_key_ != 0) ImGui::TableSetupScrollFreeze(0, 1);
  if (visible_) {
    table_.emplace(ui, table, std::string(name));
  } else {
    // Scrolled out of view, Dear ImGui laid out only the grid's frame (when its window
    // lays out at all): the table is published over that frame all the same, offscreen.
    const bool framed = height_key_ != 0 && !ImGui::GetCurrentWindow()->SkipItems;
    table_.emplace(ui, table, std::string(name), framed ? frame : Rect{});
  }
  if (visible_ && sizing == GridSizing::LastColumnStretches) {
    for (int i = 0; i < columns; ++i) {
      ImGui::TableSetupColumn(nullptr, i + 1 < columns ? ImGuiTableColumnFlags_WidthFixed
                                                       : ImGuiTableColumnFlags_WidthStretch);
    }
  }
}

StripedGrid::~StripedGrid() {
  // The table's nodes close before the toolkit's table does.
  table_.reset();
  if (!visible_) return;
  ImGuiTable* table = ImGui::GetCurrentTable();
  ImGui::EndTable();
  if (height_key_ == 0 || !table || !table->InnerWindow) return;
  const ImGuiWindow* inner = table->InnerWindow;
  // The rows, and the sideways scroll bar when it shows.
  const float rows =
      inner->DC.CursorMaxPos.y - inner->DC.CursorStartPos.y + inner->ScrollbarSizes.y;
  ImGui::GetCurrentWindow()->StateStorage.SetFloat(height_key_, std::max(rows, 1.0f));
}

void StripedGrid::next_cell(bool header) {
  if (column_ == 0) {
    if (visible_) ImGui::TableNextRow();
    if (table_) table_->begin_row(header);
  }
  if (visible_) ImGui::TableSetColumnIndex(column_);
  column_ = (column_ + 1) % columns_;
}

void StripedGrid::unshown_cell(std::string_view text, bool header) {
  next_cell(header);
  if (table_) table_->cell(text, {});
}

void StripedGrid::strong_text(std::string_view text, TextStyle style, Rgba color) {
  style.strong = true;
  const Vec2 pos{ImGui::GetCursorScreenPos().x, ImGui::GetCursorScreenPos().y};
  const Painter painter = ui_.painter();
  const Vec2 size = painter.text_size(text, style);
  painter.text(pos, Anchor::LeftTop, text, style, color);
  // One layout item the size of the strong text (struck half a point wider).
  ImGui::ItemSize(ImVec2(size.x + 0.5f, size.y));
  if (table_) table_->cell(text, {pos, {pos.x + size.x + 0.5f, pos.y + size.y}});
}

void StripedGrid::header(std::string_view text, TextStyle style, Rgba color) {
  if (columns_ <= 0) return;
  if (!visible_) return unshown_cell(text, true);
  next_cell(true);
  strong_text(text, style, color);
}

void StripedGrid::group_heading(std::string_view text, TextStyle style, Rgba color) {
  if (columns_ <= 0) return;
  if (column_ != 0) {
    // The heading starts a row of its own.
    column_ = 0;
  }
  if (visible_) {
    next_cell(false);
    strong_text(text, style, color);
  } else {
    unshown_cell(text, false);
  }
  while (column_ != 0) next_cell(false);
}

bool StripedGrid::open_cell() {
  if (columns_ <= 0) return false;
  next_cell(false);
  return visible_;
}

void StripedGrid::cell(std::string_view text, TextStyle style, Rgba color, bool wrap) {
  if (columns_ <= 0) return;
  if (!visible_) return unshown_cell(text, false);
  next_cell(false);
  const Rect drawn = draw_label(ui_, text, style, color, wrap);
  if (table_) table_->cell(text, drawn);
}

}  // namespace corvane

// Every page in the narrowest window (880 x 600 at a UI scale of 150 %), scrolled to the
// top and to the bottom, as a screen reader walks it: every table with its header, rows
// and cells, and every control, is in the tree wherever the page is scrolled to, and what
// lies outside the page's view is marked offscreen. A reader lists and reaches elements
// that are scrolled away; one that leaves the tree is gone for it.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "support/every_page.h"
#include "support/headless_window.h"
#include "support/reading_walk.h"
#include "ui/access/access_snapshot.h"

namespace corvane {
namespace {

using test::HeadlessWindow;

constexpr float kWidth = 880.0f;
constexpr float kHeight = 600.0f;
constexpr float kScale = 1.5f;
// Tall enough that every page shows whole at that width and scale.
constexpr float kTallWindow = 4200.0f;

bool kept_when_scrolled(AccessRole role) {
  switch (role) {
    case AccessRole::Table:
    case AccessRole::TableHeader:
    case AccessRole::ColumnHeader:
    case AccessRole::TableRow:
    case AccessRole::TableCell:
    case AccessRole::Button:
    case AccessRole::Tab:
    case AccessRole::CheckBox:
    case AccessRole::Slider:
    case AccessRole::TextField: return true;
    default: return false;
  }
}

std::string describe(const AccessNode& n) {
  std::ostringstream out;
  out << "'" << n.label << "' (role " << static_cast<int>(n.role) << ")";
  return out.str();
}

bool in_page(const AccessSnapshot& tree, AccessId id) {
  const AccessId page = access_id_from_name("corvane_central_panel");
  for (std::optional<AccessId> up = tree.parent(id); up && *up != 0; up = tree.parent(*up)) {
    if (*up == page) return true;
  }
  return false;
}

struct Walk {
  // The tables, their parts and the controls a reader walks to, by id; which of them
  // the page's scroll area holds.
  std::unordered_map<AccessId, AccessNode> nodes;
  std::unordered_set<AccessId> scrolled;
  Rect view;
  float scroll = 0.0f;
};

void walk_tree(const AccessSnapshot& tree, Walk& walk) {
  for (const AccessId id : test::reading_walk(tree)) {
    const AccessNode& n = *tree.find(id);
    if (!kept_when_scrolled(n.role)) continue;
    walk.nodes.emplace(id, n);
    if (in_page(tree, id)) walk.scrolled.insert(id);
  }
}

// `tables`: the graphs shown as tables (their table-view switch on).
Walk walk_scrolled(Page page, bool tables, float height, float width, float scroll) {
  HeadlessWindow window(height, width);
  window.config().a11y.ui_scale = kScale;
  window.view_state().home_table_view = tables;
  window.view_state().vf_table_view = tables;
  window.view_state().learn_table_view = tables;
  // The zoom is applied, its fonts baked, grids fitted to the frames before.
  for (int i = 0; i < 4; ++i) window.frame(page);
  window.scroll_page(scroll);
  for (int i = 0; i < 3; ++i) window.frame(page);
  const std::shared_ptr<const AccessSnapshot> tree = AccessSnapshot::make(window.access(), 1.0f, 1);
  Walk walk;
  walk_tree(*tree, walk);
  walk.view = window.page_view();
  walk.scroll = window.page_scroll();
  return walk;
}

// What the walk of the short window at `scroll` misses of the whole page, and what it
// shows outside the page's view without marking it offscreen.
std::string faults_of(Page page, bool tables, const Walk& whole, float scroll) {
  const Walk short_window = walk_scrolled(page, tables, kHeight, kWidth, scroll);
  std::ostringstream faults;
  int shown = 0;
  auto fault = [&](const std::string& what) {
    if (shown++ < 30) faults << "  " << what << "\n";
  };
  for (const auto& [id, n] : whole.nodes) {
    if (short_window.nodes.count(id) == 0) fault("not in the tree: " + describe(n));
  }
  for (const auto& [id, n] : short_window.nodes) {
    if (short_window.scrolled.count(id) == 0 || !n.bounds.has_area()) continue;
    if (!n.bounds.overlaps(short_window.view) && !n.offscreen)
      fault("out of view but not offscreen: " + describe(n));
  }
  if (whole.nodes.size() < 5)
    fault("the whole page has only " + std::to_string(whole.nodes.size()));
  // Every page is taller than the short window: scrolled down, it stays scrolled down.
  if (scroll > 0.0f && short_window.scroll <= 0.0f) fault("the page did not stay scrolled down");
  return faults.str();
}

class ScrolledTree : public ::testing::TestWithParam<Page> {};

TEST_P(ScrolledTree, EveryTableRowAndControlStaysInTheTreeAtTheTopAndTheBottom) {
  const Page page = GetParam();
  for (const bool tables : {false, true}) {
    const std::string graphs = tables ? ", graphs as tables" : "";
    const Walk whole = walk_scrolled(page, tables, kTallWindow, kWidth, 0.0f);
    ASSERT_EQ(whole.scroll, 0.0f);
    EXPECT_EQ(faults_of(page, tables, whole, 0.0f), "")
        << page_name(page) << " at the top" << graphs;
    // Scrolled as far down as it goes.
    EXPECT_EQ(faults_of(page, tables, whole, 1.0e6f), "")
        << page_name(page) << " at the bottom" << graphs;
  }
}

INSTANTIATE_TEST_SUITE_P(Pages, ScrolledTree, test::every_page(), test::page_test_name);

}  // namespace
}  // namespace corvane

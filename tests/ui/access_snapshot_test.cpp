/*
 * Fills an AccessTree as a frame would, then queries the AccessSnapshot made from it: the root's
 * child order, parent and sibling links, focus order, offscreen marking, and how repeated ids,
 * unknown parents and parent cycles are handled. Nodes are added with add, and
 * push_parent/pop_parent set the parent of the nodes added between them.
 * AccessSnapshot::make(tree, 1.0f, 1) builds the snapshot that children, parent, the sibling
 * calls, focus_order and find then read.
 */
#include "ui/access/access_snapshot.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

// Bounds default to an empty Rect and focusable to off, so only nodes that ask for it enter the
// focus order.
AccessNode node(AccessId id, AccessRole role, std::string label, Rect bounds = {},
                bool focusable = false) {
  AccessNode n;
  n.id = id;
  n.role = role;
  n.label = std::move(label);
  n.bounds = bounds;
  n.focusable = focusable;
  return n;
}

// The window's panels as the frame draws them (title bar, status strip, rail, central
// panel), a live region before them, and a card in the central panel scrolled away.
AccessTree window_tree() {
  AccessTree t;
  // The live region is added first and has no bounds. Even so, the snapshot lists it last under
  // the root.
  AccessNode live = node(access_id_from_name("corvane_thermal_live_region"), AccessRole::StatusText,
                         "Thermal state status");
  live.value = "CPU Warm";
  live.live = LiveSetting::Polite;
  t.add(live);
  t.add(node(access_id_from_name("corvane_title_bar"), AccessRole::Pane, "Title bar",
             {{0, 0}, {1180, 38}}));
  // Buttons 1 and 2 become children of the title bar until pop_parent restores the previous
  // parent.
  t.push_parent(access_id_from_name("corvane_title_bar"));
  t.add(node(1, AccessRole::Button, "Minimize to tray", {{1000, 4}, {1030, 34}}, true));
  t.add(node(2, AccessRole::Button, "Close window", {{1100, 4}, {1130, 34}}, true));
  t.pop_parent();
  t.add(node(access_id_from_name("corvane_status_strip"), AccessRole::StatusText, "Status",
             {{0, 714}, {1180, 740}}));
  t.add(node(access_id_from_name("corvane_nav_rail"), AccessRole::Pane, "Navigation",
             {{0, 38}, {212, 714}}));
  t.push_parent(access_id_from_name("corvane_nav_rail"));
  t.add(node(10, AccessRole::Tab, "Telemetry & Overview", {{6, 48}, {206, 86}}, true));
  t.add(node(11, AccessRole::Tab, "Undervolt & V/F", {{6, 90}, {206, 128}}, true));
  t.pop_parent();
  t.add(node(access_id_from_name("corvane_central_panel"), AccessRole::Pane, "HOME",
             {{212, 38}, {1180, 714}}));
  t.push_parent(access_id_from_name("corvane_central_panel"));
  // Card 20 lies within the central panel's y range 38..714, so it and its button stay onscreen.
  t.add(node(20, AccessRole::Group, "CPU THERMAL", {{226, 50}, {700, 300}}));
  t.push_parent(20);
  t.add(node(21, AccessRole::Button, "Visible", {{230, 60}, {300, 80}}, true));
  t.pop_parent();
  t.add(node(30, AccessRole::Group, "AUDIT LOG", {{226, 900}, {700, 1100}}));
  t.push_parent(30);
  t.add(node(31, AccessRole::Button, "Scrolled away", {{230, 910}, {300, 930}}, true));
  t.pop_parent();
  t.pop_parent();
  return t;
}

TEST(AccessSnapshot, RootShowsThePanelsInReadingOrderThenTheRest) {
  // Id 0 is the root. The panels were added as live region, title bar, status strip, rail, central
  // panel. The root instead lists the title bar, rail, central panel and status strip in reading
  // order, with the live region after them.
  const auto s = AccessSnapshot::make(window_tree(), 1.0f, 1);
  const std::vector<AccessId> expected{
      access_id_from_name("corvane_title_bar"), access_id_from_name("corvane_nav_rail"),
      access_id_from_name("corvane_central_panel"), access_id_from_name("corvane_status_strip"),
      access_id_from_name("corvane_thermal_live_region")};
  EXPECT_EQ(s->children(0), expected);
  EXPECT_EQ(s->children(access_id_from_name("corvane_nav_rail")), (std::vector<AccessId>{10, 11}));
}

TEST(AccessSnapshot, NavigationBetweenSiblingsAndParents) {
  const auto s = AccessSnapshot::make(window_tree(), 1.0f, 1);
  // Top-level nodes report the root 0 as their parent. An id absent from the tree, such as 999,
  // gets nullopt.
  EXPECT_EQ(s->parent(21), std::optional<AccessId>(20));
  EXPECT_EQ(s->parent(access_id_from_name("corvane_title_bar")), std::optional<AccessId>(0));
  EXPECT_EQ(s->parent(999), std::nullopt);
  EXPECT_EQ(s->next_sibling(10), std::optional<AccessId>(11));
  EXPECT_EQ(s->next_sibling(11), std::nullopt);
  // The first child has no previous sibling and the last child has no next one. Top-level panels
  // are siblings in the root's reordered order.
  EXPECT_EQ(s->previous_sibling(10), std::nullopt);
  EXPECT_EQ(s->next_sibling(access_id_from_name("corvane_title_bar")),
            std::optional<AccessId>(access_id_from_name("corvane_nav_rail")));
}

TEST(AccessSnapshot, FocusOrderIsTitleBarRailCentralPanel) {
  const auto s = AccessSnapshot::make(window_tree(), 1.0f, 1);
  // Only focusable nodes appear, panel by panel: title bar buttons 1 and 2, rail tabs 10 and 11,
  // then 21 and 31 from the central panel. Button 31 stays in the order although it is offscreen.
  // Groups 20 and 30 are absent because they are not focusable.
  EXPECT_EQ(s->focus_order(), (std::vector<AccessId>{1, 2, 10, 11, 21, 31}));
}

TEST(AccessSnapshot, NodesOutsideTheirPanelAreOffscreen) {
  const auto s = AccessSnapshot::make(window_tree(), 1.0f, 1);
  EXPECT_FALSE(s->find(20)->offscreen);
  EXPECT_FALSE(s->find(21)->offscreen);
  // Card 30 (y 900..1100) and its button 31 (y 910..930) both lie below the central panel's bottom
  // edge at y 714.
  EXPECT_TRUE(s->find(30)->offscreen);
  EXPECT_TRUE(s->find(31)->offscreen);
}

TEST(AccessSnapshot, RepeatedIdsUnknownParentsAndCyclesStayReachable) {
  AccessTree t;
  // The repeated id 5 keeps the first node added, as the label check below shows.
  t.add(node(5, AccessRole::Button, "first"));
  t.add(node(5, AccessRole::Button, "second"));
  t.push_parent(77);  // never published
  // Node 6 names parent 77, which has no node, so it is attached directly under the root.
  t.add(node(6, AccessRole::Label, "orphan"));
  t.pop_parent();
  // Node 8 names 9 as its parent, and 9 names 8, which forms a cycle that must be broken.
  t.push_parent(9);
  t.add(node(8, AccessRole::Group, "eight"));
  t.pop_parent();
  t.push_parent(8);
  t.add(node(9, AccessRole::Group, "nine"));
  t.pop_parent();
  const auto s = AccessSnapshot::make(t, 1.0f, 1);
  EXPECT_EQ(s->find(5)->label, "first");
  EXPECT_EQ(s->parent(6), std::optional<AccessId>(0));
  // 8 and 9 named each other as parent: one of them becomes top-level.
  const auto& top = s->children(0);
  EXPECT_TRUE(std::find(top.begin(), top.end(), 8) != top.end() ||
              std::find(top.begin(), top.end(), 9) != top.end());
  // Four nodes remain: one 5, then 6, 8 and 9. Only the second 5 is dropped.
  EXPECT_EQ(s->nodes().size(), 4u);
}

}  // namespace
}  // namespace corvane

/*
 * Exercises AccessTree edits made during one frame. order_by_rows rearranges the nodes added since
 * a given index into row-major order, insert places a node at an index, and unused_id picks an id
 * the frame has not used. labels_under reads a parent's children in stored order, which is the
 * order the tests assert on.
 */
#include "ui/access/accessibility_tree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvane {
namespace {

AccessNode node(AccessId id, std::string label, Rect bounds = {}) {
  AccessNode n;
  n.id = id;
  n.role = AccessRole::Label;
  n.label = std::move(label);
  n.bounds = bounds;
  return n;
}

std::vector<std::string> labels_under(const AccessTree& t, AccessId parent) {
  std::vector<std::string> out;
  for (const AccessNode* n : t.children(parent)) out.push_back(n->label);
  return out;
}

TEST(AccessTree, OrderByRowsReadsAGridDrawnColumnByColumnRowByRow) {
  AccessTree t;
  t.add(node(1, "card"));
  t.push_parent(1);
  t.add(node(2, "before"));
  // first is 2: "card" sits at index 0 and "before" at index 1. So "before" stays outside the rows
  // that get reordered.
  const std::size_t first = t.size();
  // Two columns drawn one after the other; the second row sits a little lower on the right.
  t.add(node(10, "AUTO", {{0, 100}, {200, 156}}));
  t.push_parent(10);
  t.add(node(11, "auto detail", {{10, 110}, {100, 120}}));
  t.pop_parent();
  t.add(node(12, "MAX", {{0, 162}, {200, 218}}));
  // AUTO and CONSERVATIVE share y 100. MAX (y 162) and MANUAL (y 163) differ by one pixel yet form
  // the same row. The result reads AUTO, CONSERVATIVE, MAX, MANUAL.
  t.add(node(13, "CONSERVATIVE", {{210, 100}, {410, 156}}));
  t.add(node(14, "MANUAL", {{210, 163}, {410, 219}}));
  t.order_by_rows(first);
  t.pop_parent();
  EXPECT_EQ(labels_under(t, 1),
            (std::vector<std::string>{"before", "AUTO", "CONSERVATIVE", "MAX", "MANUAL"}));
  // A child stays with its parent, right after it.
  ASSERT_EQ(t.nodes().size(), 7u);
  // The stored order is card, before, AUTO, then AUTO's child at index 3.
  EXPECT_EQ(t.nodes()[3].label, "auto detail");
  EXPECT_EQ(t.nodes()[3].parent, 10u);
}

TEST(AccessTree, InsertPutsANodeFirstUnderItsParent) {
  AccessTree t;
  t.add(node(1, "card"));
  // first_child is taken before "body" is added, so it is 1. insert(1, ...) then puts "badge"
  // ahead of "body".
  const std::size_t first_child = t.size();
  t.push_parent(1);
  t.add(node(2, "body"));
  t.insert(first_child, node(3, "badge"));
  t.pop_parent();
  EXPECT_EQ(labels_under(t, 1), (std::vector<std::string>{"badge", "body"}));
}

TEST(AccessTree, UnusedIdAvoidsEveryIdOfTheFrame) {
  AccessTree t;
  // A free hint is returned unchanged. A used one yields a different id that is also not in the
  // tree. A hint of 0 is not returned as is, even with no node 0 present.
  EXPECT_EQ(t.unused_id(42), 42u);
  t.add(node(42, "a"));
  const AccessId second = t.unused_id(42);
  EXPECT_NE(second, 42u);
  t.add(node(second, "b"));
  const AccessId third = t.unused_id(42);
  EXPECT_NE(third, 42u);
  EXPECT_NE(third, second);
  EXPECT_NE(t.unused_id(0), 0u);
}

}  // namespace
}  // namespace corvane

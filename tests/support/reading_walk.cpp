/*
 * Walks the tree in pre-order with an explicit stack, starting from the root's children. Each
 * node's children are pushed in reverse, so the first one published is popped and visited next;
 * the root itself is never emitted.
 */
#include "support/reading_walk.h"

namespace corvane::test {

std::vector<AccessId> reading_walk(const AccessSnapshot& tree) {
  std::vector<AccessId> order;
  std::vector<AccessId> stack(tree.children(0).rbegin(), tree.children(0).rend());
  while (!stack.empty()) {
    const AccessId id = stack.back();
    stack.pop_back();
    order.push_back(id);
    const std::vector<AccessId>& kids = tree.children(id);
    stack.insert(stack.end(), kids.rbegin(), kids.rend());
  }
  return order;
}

}  // namespace corvane::test

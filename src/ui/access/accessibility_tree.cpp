/*
 * Builds the per-frame accessibility tree as a flat vector in drawing order, each node's parent
 * taken from a stack of open containers when it is added. Callers clear it with begin_frame, open
 * containers with push_parent or AccessScope, add nodes, and may patch a node's bounds, value,
 * label or offscreen state once known; order_by_rows reorders a range into reading order. Ids come
 * from hashing a name or mixing an id with a value.
 */
#include "ui/access/accessibility_tree.h"

#include <algorithm>
#include <cstddef>
#include <unordered_map>
#include <utility>

namespace corvane {

AccessId access_id_from_name(std::string_view name) {
  std::uint64_t hash = 1469598103934665603ull;
  for (char ch : name) {
    hash ^= static_cast<unsigned char>(ch);
    hash *= 1099511628211ull;
  }
  // 0 is reserved for the root, so a hash that lands on 0 becomes 1.
  return hash == 0 ? 1 : hash;
}

AccessId access_id_mixed(AccessId base, std::uint64_t value) {
  std::uint64_t hash = base ^ 1469598103934665603ull;
  // Feeds the eight bytes of `value` low byte first.
  for (int shift = 0; shift < 64; shift += 8) {
    hash ^= (value >> shift) & 0xFFu;
    hash *= 1099511628211ull;
  }
  return hash == 0 ? 1 : hash;
}

void AccessTree::begin_frame() {
  nodes_.clear();
  // Clearing the parent stack too stops an unbalanced push from last frame from adopting this
  // frame's nodes.
  parents_.clear();
}

AccessId AccessTree::add(AccessNode node) {
  // While disabled the node is discarded but its id is still returned, so callers can keep using
  // it unchanged.
  if (!enabled_) return node.id;
  node.parent = current_parent();
  const AccessId id = node.id;
  nodes_.push_back(std::move(node));
  return id;
}

AccessId AccessTree::insert(std::size_t position, AccessNode node) {
  if (!enabled_) return node.id;
  node.parent = current_parent();
  const AccessId id = node.id;
  // A position past the end appends.
  const auto at = static_cast<std::ptrdiff_t>(std::min(position, nodes_.size()));
  nodes_.insert(nodes_.begin() + at, std::move(node));
  return id;
}

AccessId AccessTree::unused_id(AccessId wanted) const {
  // 0 is never handed out because it means the root.
  AccessId id = wanted == 0 ? 1 : wanted;
  // The next candidate mixes the taken id once more.
  while (find(id) != nullptr) id = access_id_mixed(0, id);
  return id;
}

void AccessTree::order_by_rows(std::size_t first) {
  if (!enabled_ || first >= nodes_.size()) return;
  const AccessId parent = current_parent();
  // The siblings in the range, from the top (in drawing order where two start level).
  std::vector<std::size_t> by_top;
  for (std::size_t i = first; i < nodes_.size(); ++i) {
    if (nodes_[i].parent == parent) by_top.push_back(i);
  }
  // Example for the row grouping below: siblings with tops 10, 14 and 40, the first 20 tall, give
  // a first-row center of 20; the node at 14 joins that row and the one at 40 starts the next, and
  // each row then sorts by left edge.
  std::stable_sort(by_top.begin(), by_top.end(), [&](std::size_t a, std::size_t b) {
    return nodes_[a].bounds.min.y < nodes_[b].bounds.min.y;
  });
  // A node starting above the middle of the row's first node joins that row.
  std::vector<std::size_t> reading;
  for (std::size_t k = 0; k < by_top.size();) {
    const Rect& lead = nodes_[by_top[k]].bounds;
    std::size_t end = k + 1;
    while (end < by_top.size() && nodes_[by_top[end]].bounds.min.y < lead.center_y()) ++end;
    std::vector<std::size_t> row(by_top.begin() + static_cast<std::ptrdiff_t>(k),
                                 by_top.begin() + static_cast<std::ptrdiff_t>(end));
    std::stable_sort(row.begin(), row.end(), [&](std::size_t a, std::size_t b) {
      return nodes_[a].bounds.min.x < nodes_[b].bounds.min.x;
    });
    reading.insert(reading.end(), row.begin(), row.end());
    k = end;
  }
  std::unordered_map<AccessId, std::size_t> rank;
  for (std::size_t r = 0; r < reading.size(); ++r) rank.emplace(nodes_[reading[r]].id, r);
  // Every node of the range sorts with the sibling it descends from, in its drawing order.
  std::vector<std::pair<std::size_t, std::size_t>> keys;  // (rank of its sibling, index)
  std::size_t current = 0;
  // Descendants follow their sibling in the vector, so each non-sibling takes the rank of the last
  // sibling seen before it.
  for (std::size_t i = first; i < nodes_.size(); ++i) {
    if (nodes_[i].parent == parent) current = rank[nodes_[i].id];
    keys.emplace_back(current, i);
  }
  std::stable_sort(keys.begin(), keys.end());
  std::vector<AccessNode> moved;
  moved.reserve(keys.size());
  for (const auto& key : keys) moved.push_back(std::move(nodes_[key.second]));
  // The reordered nodes are written back over the same range, so nodes before `first` keep their
  // places.
  std::move(moved.begin(), moved.end(), nodes_.begin() + static_cast<std::ptrdiff_t>(first));
}

void AccessTree::push_parent(AccessId id) { parents_.push_back(id); }

void AccessTree::pop_parent() {
  if (!parents_.empty()) parents_.pop_back();
}

// Searches from the back, whereas find returns the first node with the id.
AccessNode* AccessTree::latest(AccessId id) {
  for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it) {
    if (it->id == id) return &*it;
  }
  return nullptr;
}

void AccessTree::set_bounds(AccessId id, const Rect& bounds) {
  if (AccessNode* node = latest(id)) node->bounds = bounds;
}

void AccessTree::set_value(AccessId id, std::string value) {
  if (AccessNode* node = latest(id)) node->value = std::move(value);
}

void AccessTree::set_label(AccessId id, std::string label) {
  if (AccessNode* node = latest(id)) node->label = std::move(label);
}

void AccessTree::set_offscreen(AccessId id, bool offscreen) {
  if (AccessNode* node = latest(id)) node->offscreen = offscreen;
}

const AccessNode* AccessTree::find(AccessId id) const {
  for (const AccessNode& node : nodes_) {
    if (node.id == id) return &node;
  }
  return nullptr;
}

const AccessNode* AccessTree::find_by_label(std::string_view label) const {
  for (const AccessNode& node : nodes_) {
    if (node.label == label) return &node;
  }
  return nullptr;
}

std::vector<const AccessNode*> AccessTree::children(AccessId parent) const {
  std::vector<const AccessNode*> out;
  for (const AccessNode& node : nodes_) {
    if (node.parent == parent) out.push_back(&node);
  }
  return out;
}

AccessScope::AccessScope(AccessTree* tree, AccessNode node) : tree_(tree) {
  // Without a tree or while disabled nothing is pushed, and pushed_ keeps the destructor from
  // popping a parent that belongs to another scope.
  if (!tree_ || !tree_->enabled()) return;
  const AccessId id = tree_->add(std::move(node));
  tree_->push_parent(id);
  pushed_ = true;
}

AccessScope::~AccessScope() {
  if (pushed_) tree_->pop_parent();
}

}  // namespace corvane

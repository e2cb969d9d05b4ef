/*
 * Collects each frame's accessibility nodes in a flat list in publishing order, each tagged with
 * the parent on top of a stack kept by push_parent and pop_parent; begin_frame empties both. The
 * setters patch a node once its children are known, and AccessScope pairs one push with its pop.
 */
#include "ui/widgets/accessibility_tree.h"

#include <utility>

namespace corvane {

AccessId access_id_from_name(std::string_view name) {
  std::uint64_t hash = 1469598103934665603ull;
  for (char ch : name) {
    hash ^= static_cast<unsigned char>(ch);
    hash *= 1099511628211ull;
  }
  // Zero is kept free because AccessTable uses an id of 0 to mean no open row, so a hash of 0
  // becomes 1.
  return hash == 0 ? 1 : hash;
}

void AccessTree::begin_frame() {
  nodes_.clear();
  parents_.clear();
}

AccessId AccessTree::add(AccessNode node) {
  if (!enabled_) return node.id;
  node.parent = current_parent();
  const AccessId id = node.id;
  nodes_.push_back(std::move(node));
  return id;
}

void AccessTree::push_parent(AccessId id) { parents_.push_back(id); }

void AccessTree::pop_parent() {
  if (!parents_.empty()) parents_.pop_back();
}

// Searches newest first, so with duplicate ids the latest node is changed; an unknown id changes
// nothing.
void AccessTree::set_bounds(AccessId id, const Rect& bounds) {
  for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it) {
    if (it->id == id) {
      it->bounds = bounds;
      return;
    }
  }
}

void AccessTree::set_value(AccessId id, std::string value) {
  for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it) {
    if (it->id == id) {
      it->value = std::move(value);
      return;
    }
  }
}

// Returns the first match in publishing order, unlike the setters, which change the last.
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
  // With no tree or a disabled one nothing is pushed, so the destructor pops nothing.
  if (!tree_ || !tree_->enabled()) return;
  const AccessId id = tree_->add(std::move(node));
  tree_->push_parent(id);
  pushed_ = true;
}

AccessScope::~AccessScope() {
  if (pushed_) tree_->pop_parent();
}

}  // namespace corvane

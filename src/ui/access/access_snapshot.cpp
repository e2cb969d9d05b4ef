/*
 * Copies one frame's tree into an immutable snapshot and repairs it on the way: duplicate and zero
 * ids are dropped, links to unpublished parents and parent cycles are cut to top level, the root's
 * children are ranked by panel order, and offscreen state is pushed down from panes and windows.
 * The query methods then read the fixed index_ and children_ maps, and focus_order walks them
 * depth first to give Tab order.
 */
#include "ui/access/access_snapshot.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace corvane {
namespace {

// The position of `id` in panel_reading_order, or the order's size for any other id, so non-panel
// top-level nodes sort after all four panels.
std::size_t panel_rank(AccessId id) {
  const std::vector<AccessId>& order = panel_reading_order();
  const auto it = std::find(order.begin(), order.end(), id);
  return static_cast<std::size_t>(std::distance(order.begin(), it));
}

}  // namespace

const std::vector<AccessId>& panel_reading_order() {
  static const std::vector<AccessId> order{
      access_id_from_name("corvane_title_bar"),
      access_id_from_name("corvane_nav_rail"),
      access_id_from_name("corvane_central_panel"),
      access_id_from_name("corvane_status_strip"),
  };
  return order;
}

std::shared_ptr<const AccessSnapshot> AccessSnapshot::make(const AccessTree& tree,
                                                           float pixels_per_point,
                                                           std::uint64_t frame) {
  std::shared_ptr<AccessSnapshot> s(new AccessSnapshot());
  // NaN, infinity, zero or a negative scale falls back to 1.
  s->pixels_per_point_ =
      std::isfinite(pixels_per_point) && pixels_per_point > 0.0f ? pixels_per_point : 1.0f;
  s->frame_ = frame;
  s->nodes_.reserve(tree.nodes().size());
  for (const AccessNode& node : tree.nodes()) {
    // An id drawn twice in one frame keeps its first node; a bridge cannot tell them apart.
    if (node.id == 0 || s->index_.count(node.id) != 0) continue;
    s->index_.emplace(node.id, s->nodes_.size());
    s->nodes_.push_back(node);
  }
  for (AccessNode& node : s->nodes_) {
    // A parent that was not published makes the node top-level.
    if (node.parent != 0 && s->index_.count(node.parent) == 0) node.parent = 0;
  }
  for (AccessNode& node : s->nodes_) {
    // So does a chain of parents that leads back to the node itself.
    AccessId up = node.parent;
    // The step limit ends the walk on a loop that does not pass through this node; index_.at
    // cannot throw because the previous pass cleared every unpublished parent.
    for (std::size_t steps = 0; up != 0 && steps <= s->nodes_.size(); ++steps) {
      if (up == node.id) {
        node.parent = 0;
        break;
      }
      up = s->nodes_[s->index_.at(up)].parent;
    }
    s->children_[node.parent].push_back(node.id);
  }
  // operator[] creates the root's list even for an empty tree; stable_sort keeps drawing order
  // among equal ranks.
  std::vector<AccessId>& top = s->children_[0];
  std::stable_sort(top.begin(), top.end(),
                   [](AccessId a, AccessId b) { return panel_rank(a) < panel_rank(b); });

  // Offscreen: outside the bounds of an enclosing panel or window (checked top-down, so
  // a node inherits its ancestors' state).
  std::vector<std::pair<AccessId, std::optional<Rect>>> stack{{0, std::nullopt}};
  // Example: a pane spanning y 0 to 100 clips its children; a card at y 150 to 200 does not
  // overlap it and is marked offscreen, and its children inherit the mark because a parent is
  // marked before its own children are popped.
  while (!stack.empty()) {
    const auto [parent, clip] = stack.back();
    stack.pop_back();
    const auto kids = s->children_.find(parent);
    if (kids == s->children_.end()) continue;
    const bool parent_offscreen = parent != 0 && s->nodes_[s->index_.at(parent)].offscreen;
    for (AccessId id : kids->second) {
      AccessNode& node = s->nodes_[s->index_.at(id)];
      if (parent_offscreen) node.offscreen = true;
      // A node without area is never clipped itself, only marked through its parent.
      if (clip && node.bounds.has_area() && !node.bounds.overlaps(*clip)) node.offscreen = true;
      std::optional<Rect> child_clip = clip;
      if ((node.role == AccessRole::Pane || node.role == AccessRole::Window) &&
          node.bounds.has_area()) {
        child_clip = clip ? node.bounds.intersect(*clip) : node.bounds;
      }
      stack.emplace_back(id, child_clip);
    }
  }
  return s;
}

const AccessNode* AccessSnapshot::find(AccessId id) const {
  const auto it = index_.find(id);
  return it == index_.end() ? nullptr : &nodes_[it->second];
}

const std::vector<AccessId>& AccessSnapshot::children(AccessId parent) const {
  static const std::vector<AccessId> kNone;
  const auto it = children_.find(parent);
  return it == children_.end() ? kNone : it->second;
}

std::optional<AccessId> AccessSnapshot::parent(AccessId id) const {
  const AccessNode* node = find(id);
  if (!node) return std::nullopt;
  return node->parent;
}

std::optional<AccessId> AccessSnapshot::sibling(AccessId id, int step) const {
  // Top-level nodes work too, since their parent 0 indexes the root's list.
  const std::optional<AccessId> up = parent(id);
  if (!up) return std::nullopt;
  const std::vector<AccessId>& kids = children(*up);
  const auto it = std::find(kids.begin(), kids.end(), id);
  if (it == kids.end()) return std::nullopt;
  const auto pos = std::distance(kids.begin(), it) + step;
  if (pos < 0 || pos >= static_cast<std::ptrdiff_t>(kids.size())) return std::nullopt;
  return kids[static_cast<std::size_t>(pos)];
}

std::optional<AccessId> AccessSnapshot::next_sibling(AccessId id) const { return sibling(id, +1); }
std::optional<AccessId> AccessSnapshot::previous_sibling(AccessId id) const {
  return sibling(id, -1);
}

// The first node in drawing order with focused set wins when more than one has it.
const AccessNode* AccessSnapshot::focused() const {
  for (const AccessNode& node : nodes_) {
    if (node.focused) return &node;
  }
  return nullptr;
}

std::vector<AccessId> AccessSnapshot::focus_order() const {
  std::vector<AccessId> out;
  std::vector<AccessId> stack;
  const std::vector<AccessId>& top = children(0);
  // Children are pushed in reverse so the first child pops first, giving a pre-order walk;
  // disabled or non-focusable nodes are left out but their descendants are still visited, and
  // offscreen nodes are kept.
  stack.assign(top.rbegin(), top.rend());
  while (!stack.empty()) {
    const AccessId id = stack.back();
    stack.pop_back();
    const AccessNode* node = find(id);
    if (node && node->focusable && node->enabled) out.push_back(id);
    const std::vector<AccessId>& kids = children(id);
    stack.insert(stack.end(), kids.rbegin(), kids.rend());
  }
  return out;
}

}  // namespace corvane

#pragma once
// An immutable copy of one frame's accessibility tree, published at the end of the frame
// for a platform bridge that answers assistive clients on their own threads: they read
// the snapshot and never touch the toolkit.
//
// The snapshot fixes the order the bridge shows: the window's panels come first among the
// root's children, in the order a user reads the window (title bar, navigation rail,
// central panel, status strip), then any other top-level node in drawing order; below
// the root, children keep their drawing order. Nodes outside every panel that holds them
// (a card scrolled out of view) are marked offscreen.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "ui/access/accessibility_tree.h"

namespace corvane {

// The ids of the four panels in reading order (and Tab order).
const std::vector<AccessId>& panel_reading_order();

class AccessSnapshot {
 public:
  // `pixels_per_point`: device pixels per point the frame was laid out with (the
  // display's scale times the zoom). `frame`: a counter that grows with every publish.
  static std::shared_ptr<const AccessSnapshot> make(const AccessTree& tree, float pixels_per_point,
                                                    std::uint64_t frame);

  float pixels_per_point() const { return pixels_per_point_; }
  std::uint64_t frame() const { return frame_; }
  const std::vector<AccessNode>& nodes() const { return nodes_; }
  bool empty() const { return nodes_.empty(); }

  const AccessNode* find(AccessId id) const;
  // Children of `parent` (0: the root) in the order described above.
  const std::vector<AccessId>& children(AccessId parent) const;
  // The parent of `id` (0 for a top-level node); none when `id` is unknown.
  std::optional<AccessId> parent(AccessId id) const;
  std::optional<AccessId> next_sibling(AccessId id) const;
  std::optional<AccessId> previous_sibling(AccessId id) const;
  // The node that had keyboard focus in the frame; none when no node had it.
  const AccessNode* focused() const;
  // Every focusable node, depth first in the order above: the window's Tab order.
  std::vector<AccessId> focus_order() const;

 private:
  AccessSnapshot() = default;
  std::optional<AccessId> sibling(AccessId id, int step) const;

  std::vector<AccessNode> nodes_;
  std::unordered_map<AccessId, std::size_t> index_;
  std::unordered_map<AccessId, std::vector<AccessId>> children_;
  float pixels_per_point_ = 1.0f;
  std::uint64_t frame_ = 0;
};

}  // namespace corvane

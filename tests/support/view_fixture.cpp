/*
 * Builds a ViewContext over the fixture's state each frame and routes the chosen page into the
 * central-panel host. draw settles and keeps every frame's actions in the member vector, while
 * one_frame collects a single frame's actions into a local vector. The lookups scan the last
 * frame's access nodes. The click helpers queue a click at a node's centre, then settle again, and
 * record a test failure when the node is missing.
 */
#include "support/view_fixture.h"

#include <gtest/gtest.h>

#include <string>

#include "ui/chrome/central_panel.h"
#include "ui/views/view_context.h"

namespace corvane::test {

ViewFixture::ViewFixture(Page shown) : UiFixture(1180.0f, 2400.0f), page(shown) {
  // The central panel of a 1180 px wide window (right of the 212 px rail, below the 38 px
  // title bar, with its 14 x 12 margins), tall enough that every card can be clicked.
  host = Rect{{212, 38}, {1180, 2400}};
  padding = {14.0f, 12.0f};
}

void ViewFixture::draw() {
  settle([&] {
    ViewContext view{ui, config, actions, autostart, view_state, snapshot, tray_available};
    route_view(view, page, std::nullopt);
  });
}

std::vector<UiAction> ViewFixture::one_frame() {
  std::vector<UiAction> queued;
  frame([&] {
    // Passing the local queued vector instead of actions means the returned list holds only this
    // frame's actions.
    ViewContext view{ui, config, queued, autostart, view_state, snapshot, tray_available};
    route_view(view, page, std::nullopt);
  });
  return queued;
}

const AccessNode* ViewFixture::node(std::string_view label, std::size_t nth) const {
  std::size_t seen = 0;
  for (const AccessNode& n : access.nodes()) {
    // seen counts only label matches, and the post-increment compares before counting, so nth 0 is
    // the first match and nth 1 the second.
    if (n.label == label && seen++ == nth) return &n;
  }
  return nullptr;
}

const AccessNode* ViewFixture::button(std::string_view label) const {
  for (const AccessNode& n : access.nodes()) {
    if (n.label == label && n.role == AccessRole::Button) return &n;
  }
  return nullptr;
}

void ViewFixture::click_button(std::string_view label) {
  const AccessNode* n = button(label);
  if (!n) {
    // ADD_FAILURE records a non-fatal failure, so the test goes on without clicking.
    ADD_FAILURE() << "no button " << label;
    return;
  }
  click(n->bounds.center());
  draw();
}

void ViewFixture::click_node(std::string_view label, std::size_t nth) {
  const AccessNode* n = node(label, nth);
  if (!n) {
    ADD_FAILURE() << "no node " << label;
    return;
  }
  click(n->bounds.center());
  draw();
}

}  // namespace corvane::test

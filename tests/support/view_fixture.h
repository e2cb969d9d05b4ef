#pragma once
// A headless central panel for the view tests: one page routed as the window does, over
// a snapshot the test fills (the initial status, or a full one of 600 samples and 120
// events), with the queued actions, the view state and helpers to find nodes and click
// them.

#include <optional>
#include <string_view>
#include <vector>

#include "daemon/shared_state.h"
#include "support/full_snapshot.h"
#include "startup/autostart.h"
#include "support/ui_fixture.h"
#include "ui/actions/ui_action.h"
#include "ui/page.h"
#include "ui/views/view_state.h"

namespace corvane::test {

struct ViewFixture : UiFixture {
  // The central panel of a 1180 px wide window, tall enough to show the whole page.
  explicit ViewFixture(Page page);

  // Frames until the input was replayed (the actions of every frame are kept).
  void draw();
  // One frame only; returns the actions queued in it.
  std::vector<UiAction> one_frame();

  const AccessNode* node(std::string_view label, std::size_t nth = 0) const;
  // Clicks the centre of the node with this label (the nth of that label) and draws.
  void click_node(std::string_view label, std::size_t nth = 0);
  // The button with this label (a card's badge may read the same words).
  const AccessNode* button(std::string_view label) const;
  void click_button(std::string_view label);

  Page page;
  std::vector<UiAction> actions;
  AutostartStatus autostart{AutostartStatus::Disabled{}};
  bool tray_available = true;
  ViewState view_state;
  SharedState snapshot = SharedState::initial();
};

}  // namespace corvane::test

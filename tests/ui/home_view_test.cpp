/*
 * Draws the home page through ViewFixture, which records painted texts (f.text), accessibility
 * nodes (f.node, f.access), queued UiActions and the view state. The tests cover the placeholder
 * texts of a default snapshot and the event log of a full snapshot. They also cover the log's
 * fixed height, what a policy tile queues and the tiles' grid. The last test covers the graph
 * channel buttons, which select a channel and clear any scrub position.
 */
#include <gtest/gtest.h>

#include "support/view_fixture.h"

namespace corvane {
namespace {

using test::ViewFixture;

// Returns a pointer into the action's Daemon payload, or nullptr for any other kind of action. The
// pointer is valid only while the action lives.
const DaemonCommand* command_of(const UiAction& action) {
  const auto* daemon = action.get_if<UiAction::Daemon>();
  return daemon ? &daemon->command : nullptr;
}

TEST(HomeView, PlaceholderSnapshotShowsTheStartTexts) {
  ViewFixture f(Page::Home);
  f.draw();
  for (const char* text :
       {"Detecting CPU...", "Detecting GPU...", "CALIBRATING", "100.0%", "COOL GLIDE",
        "No hardware or safety events recorded yet.", "0 mV", "TEMP (°C)", "CLOCK (MHz)",
        "OFFSET (-mV)", "AUTO ADAPTIVE", "Balanced bandit + hysteresis", "CONSERVATIVE",
        "Lighter negative mV margin", "MAX COOLING", "Earliest thermal clamp", "MANUAL OVERRIDE",
        "Fixed -mV & clock caps"}) {
    // Streams the missing text into the failure message, so a failure names the text that was not
    // found.
    EXPECT_NE(f.text(text), nullptr) << text;
  }
  EXPECT_EQ(f.node("GPU THERMAL & UNDERVOLT")->value, "NO DGPU");
  EXPECT_EQ(f.node("QUICK AUTOPILOT POLICY")->value, "AUTO ADAPTIVE");
  EXPECT_EQ(f.node("WATCHDOG & SAFETY AUDIT LOG")->value, "LATEST EVENTS");
}

TEST(HomeView, FullSnapshotShowsTheNewestTwentyEventsAsTheyAre) {
  ViewFixture f(Page::Home);
  f.snapshot = test::full_snapshot();
  f.draw();
  std::size_t rows = 0;
  for (const AccessNode& n : f.access.nodes()) {
    // rfind with position 0 is a prefix test: it counts only labels that start with "event ".
    if (n.role == AccessRole::Label && n.value.rfind("event ", 0) == 0) ++rows;
  }
  EXPECT_EQ(rows, 20u);
  // Newest first; a message holding "%" is drawn as is.
  const AccessNode* first = nullptr;
  for (const AccessNode& n : f.access.nodes()) {
    if (n.role == AccessRole::Label && n.value.rfind("event ", 0) == 0) {
      first = &n;
      break;
    }
  }
  ASSERT_NE(first, nullptr);
  // The first event row found is event 119, so rows run newest first. The "%s %d" in the message
  // is drawn literally, not as a format.
  EXPECT_EQ(first->value, "event 119 at 100% load %s %d");
  // The node's label adds the time and the source tag to the message. Its value holds the bare
  // message.
  EXPECT_EQ(first->label, "14:01:59 [WATCHDOG] event 119 at 100% load %s %d");
  EXPECT_EQ(f.node("event 100 at 100% load %s %d"), nullptr);
  EXPECT_EQ(f.node("GPU THERMAL & UNDERVOLT")->value, "NVML LIVE");
  EXPECT_NE(f.text("+4.80%"), nullptr);
}

TEST(HomeView, AuditLogKeepsItsHeightWhenEmpty) {
  ViewFixture f(Page::Home);
  f.draw();
  // Measures the audit log card with no events, then compares it against the same card holding a
  // full event list.
  const float empty = f.node("WATCHDOG & SAFETY AUDIT LOG")->bounds.height();
  f.snapshot.events = test::full_snapshot().events;
  f.draw();
  EXPECT_FLOAT_EQ(f.node("WATCHDOG & SAFETY AUDIT LOG")->bounds.height(), empty);
}

// Conservative differs from the configured ManualOverride, while ManualOverride is already
// selected. Both clicks must queue the same two actions.
TEST(HomeView, PolicyTileQueuesTheChangeThenTheCommandAlsoWhenSelected) {
  const ThermalPolicy policies[] = {ThermalPolicy::Conservative, ThermalPolicy::ManualOverride};
  for (ThermalPolicy policy : policies) {
    ViewFixture f(Page::Home);
    f.config.tuning.policy = ThermalPolicy::ManualOverride;
    f.draw();
    // Drops the actions queued by the first draw, so only the click's actions are counted.
    f.actions.clear();
    f.click_button(display_name(policy));
    ASSERT_EQ(f.actions.size(), 2u) << display_name(policy);
    ASSERT_EQ(f.actions[0].kind(), UiAction::Kind::ConfigChanged);
    EXPECT_EQ(f.actions[0].get_if<UiAction::ConfigChanged>()->config.tuning.policy, policy);
    const DaemonCommand* command = command_of(f.actions[1]);
    ASSERT_NE(command, nullptr);
    ASSERT_NE(command->get<DaemonCommand::SetPolicy>(), nullptr);
    EXPECT_EQ(command->get<DaemonCommand::SetPolicy>()->policy, policy);
    // The fixture's config and the card's badge both follow the new policy right away.
    EXPECT_EQ(f.config.tuning.policy, policy);
    EXPECT_EQ(f.node("QUICK AUTOPILOT POLICY")->value, display_name(policy));
  }
}

// AUTO ADAPTIVE sits over MAX COOLING, and CONSERVATIVE sits over MANUAL OVERRIDE in a second
// column to the right. Each tile is 56 tall.
TEST(HomeView, PolicyTilesStackTwoPerColumn) {
  ViewFixture f(Page::Home);
  f.draw();
  const Rect a = f.button("AUTO ADAPTIVE")->bounds;
  const Rect c = f.button("CONSERVATIVE")->bounds;
  const Rect m = f.button("MAX COOLING")->bounds;
  const Rect o = f.button("MANUAL OVERRIDE")->bounds;
  EXPECT_EQ(a.min.x, m.min.x);
  EXPECT_EQ(c.min.x, o.min.x);
  EXPECT_GT(c.min.x, a.max.x);
  EXPECT_FLOAT_EQ(m.min.y - a.max.y, 6.0f + 6.0f);  // the tile's 6 px and the item spacing
  EXPECT_FLOAT_EQ(a.height(), 56.0f);
}

// Any click on a channel button clears home_scrub, which sends the graph back to its live end. A
// second click on the selected channel queues no action.
TEST(HomeView, ChannelButtonSelectsAndReturnsToTheLiveEnd) {
  ViewFixture f(Page::Home);
  f.snapshot = test::full_snapshot();
  f.view_state.home_scrub = 12;
  f.draw();
  f.click_node("CLOCK (MHz)");
  EXPECT_EQ(f.view_state.home_channel, GraphMode::Clock);
  EXPECT_FALSE(f.view_state.home_scrub.has_value());
  // Again on the selected channel: still back to the live end, nothing queued.
  f.view_state.home_scrub = 3;
  f.click_node("CLOCK (MHz)");
  EXPECT_EQ(f.view_state.home_channel, GraphMode::Clock);
  EXPECT_FALSE(f.view_state.home_scrub.has_value());
  EXPECT_TRUE(f.actions.empty());
  const PaintOp* selected = f.text("CLOCK (MHz)");
  ASSERT_NE(selected, nullptr);
  // Only the selected channel's caption is drawn in accent_primary. The other captions stay in
  // text_primary.
  EXPECT_EQ(selected->fill, opaque(f.config.palette.accent_primary));
  EXPECT_EQ(f.text("TEMP (°C)")->fill, opaque(f.config.palette.text_primary));
}

}  // namespace
}  // namespace corvane

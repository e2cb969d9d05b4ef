/*
 * Tests that plan_after_frame turns one frame's viewport commands into a plan with four parts: a
 * close flag, an ordered list of window operations, a screenshot flag and at most one pointer
 * operation. The close flag follows the last Close or CancelClose, or the system close request
 * when neither appears. The ViewportCommands queue records calls in order, and take() hands them
 * over and empties the queue while queued() only reads them. A close discards everything else, and
 * a pointer operation survives only while the primary button is still held.
 */
#include "ui/host/viewport_commands.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

using Kind = ViewportCommand::Kind;

// Each case gives a system close request and the frame's commands, and the expected close flag
// follows the last Close or CancelClose. When the list has neither, the flag falls back to the
// system request.
TEST(ViewportCommands, CloseDecisionFollowsTheLastWord) {
  struct Case {
    const char* name;
    bool system_request;
    std::vector<ViewportCommand> commands;
    bool close;
  };
  const Case cases[] = {
      {"nothing", false, {}, false},
      {"system request alone closes", true, {}, true},
      {"close to tray cancels the request", true, {{Kind::CancelClose}}, false},
      {"quit sends close", false, {{Kind::Close}}, true},
      {"cancel then close closes", true, {{Kind::CancelClose}, {Kind::Close}}, true},
      {"close then cancel stays", false, {{Kind::Close}, {Kind::CancelClose}}, false},
      {"cancel without request", false, {{Kind::CancelClose}}, false},
  };
  for (const Case& c : cases) {
    // The third argument, whether the primary button is held, is false because only the close
    // decision is checked here.
    EXPECT_EQ(plan_after_frame(c.commands, c.system_request, false).close, c.close) << c.name;
  }
}

// Resize and drag both count as pointer operations, so the later start_drag replaces begin_resize.
// The two screenshot calls collapse into one flag and never appear among the window operations.
TEST(ViewportCommands, WindowOperationsKeepTheirOrderAndPointerOperationsComeLast) {
  ViewportCommands queue;
  queue.begin_resize(ResizeDirection::West);
  queue.set_visible(true);
  queue.set_minimized(false);
  queue.screenshot();
  queue.start_drag();  // the last pointer operation wins
  queue.focus();
  queue.screenshot();
  // take() moves the commands out, which is why queued() is empty on the next line.
  const AfterFramePlan plan = plan_after_frame(queue.take(), false, /*primary_button_held=*/true);
  EXPECT_TRUE(queue.queued().empty());
  EXPECT_FALSE(plan.close);
  EXPECT_TRUE(plan.screenshot);
  EXPECT_EQ(plan.window_ops, (std::vector<ViewportCommand>{
                                 {Kind::Visible, true}, {Kind::Minimized, false}, {Kind::Focus}}));
  ASSERT_TRUE(plan.pointer_op);
  EXPECT_EQ(plan.pointer_op->kind, Kind::StartDrag);
}

// queued() leaves the commands in place, so the same resize can be planned twice: once with the
// button held and once without.
TEST(ViewportCommands, PointerOperationsNeedTheButtonStillHeld) {
  ViewportCommands queue;
  queue.begin_resize(ResizeDirection::SouthEast);
  AfterFramePlan plan = plan_after_frame(queue.queued(), false, true);
  ASSERT_TRUE(plan.pointer_op);
  EXPECT_EQ(plan.pointer_op->direction, ResizeDirection::SouthEast);
  EXPECT_FALSE(plan_after_frame(queue.queued(), false, false).pointer_op);
}

// The close comes last here, yet the maximize, screenshot and drag queued before it are all
// discarded from the plan.
TEST(ViewportCommands, ClosingDropsEverythingElse) {
  ViewportCommands queue;
  queue.set_maximized(true);
  queue.screenshot();
  queue.start_drag();
  queue.close();
  const AfterFramePlan plan = plan_after_frame(queue.take(), false, true);
  EXPECT_TRUE(plan.close);
  EXPECT_FALSE(plan.screenshot);
  EXPECT_TRUE(plan.window_ops.empty());
  EXPECT_FALSE(plan.pointer_op);
}

}  // namespace
}  // namespace corvane

/*
 * Collects a frame's viewport commands and folds them into one AfterFramePlan: later commands
 * override earlier ones, and closing cancels everything else.
 */
#include "ui/host/viewport_commands.h"

#include <utility>

namespace corvane {

std::vector<ViewportCommand> ViewportCommands::take() { return std::exchange(queued_, {}); }

AfterFramePlan plan_after_frame(const std::vector<ViewportCommand>& commands, bool close_requested,
                                bool primary_button_held) {
  AfterFramePlan plan;
  plan.close = close_requested;
  for (const ViewportCommand& command : commands) {
    switch (command.kind) {
      case ViewportCommand::Kind::Close: plan.close = true; break;
      case ViewportCommand::Kind::CancelClose: plan.close = false; break;
      case ViewportCommand::Kind::Screenshot: plan.screenshot = true; break;
      case ViewportCommand::Kind::BeginResize:
      case ViewportCommand::Kind::StartDrag: plan.pointer_op = command; break;
      case ViewportCommand::Kind::Visible:
      case ViewportCommand::Kind::Minimized:
      case ViewportCommand::Kind::Maximized:
      case ViewportCommand::Kind::Focus: plan.window_ops.push_back(command); break;
    }
  }
  // A drag or resize started after the button was already released is dropped.
  if (!primary_button_held) plan.pointer_op.reset();
  // Closing clears screenshot, window ops and pointer op, whatever order they came in.
  if (plan.close) {
    plan.screenshot = false;
    plan.window_ops.clear();
    plan.pointer_op.reset();
  }
  return plan;
}

}  // namespace corvane

/*
 * Runs the platform-free part of each frame in two calls: prepare() first turns the display scale
 * and zoom into pixels per point and lets FontRegistry rebuild the atlas, then run() feeds one
 * replayed input step, the display size and the viewport state into Dear ImGui, draws, and turns
 * queued viewport commands into an AfterFramePlan. run() reads pixels_per_point_ as prepare() left
 * it, so prepare must come first in each frame.
 */
#include "ui/host/frame_runner.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "ui/virtual_keys.h"

namespace corvane {

void configure_imgui_io(ImGuiIO& io) {
  // Null names keep Dear ImGui from reading or writing a settings or log file of its own.
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
  // Space (and Enter, EnterActivation) activates and the arrows move between the focused
  // window's elements.
  io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
  io.BackendFlags |= ImGuiBackendFlags_HasMouseCursors;
  vk::install_key_map(io);
}

bool FrameRunner::prepare(float native_pixels_per_point) {
  // A non-finite or non-positive scale keeps the last good one, so the fonts never see zero or
  // NaN.
  if (std::isfinite(native_pixels_per_point) && native_pixels_per_point > 0.0f) {
    native_pixels_per_point_ = native_pixels_per_point;
  }
  // Example: a display scale of 1.5 at zoom 2 gives 3 device pixels per point.
  pixels_per_point_ = native_pixels_per_point_ * context_.zoom();
  context_.fonts().set_pixels_per_point(pixels_per_point_);
  return context_.fonts().rebuild_if_needed(ImGui::GetIO());
}

FrameResult FrameRunner::run(FrameInput input, const std::function<void(WindowContext&)>& draw) {
  ImGuiIO& io = ImGui::GetIO();
  const float ppp = pixels_per_point_;
  // Sizes are in points: a framebuffer 1920 pixels wide at 1.5 pixels per point is 1280 points
  // wide; negative sizes count as zero.
  const float width = std::max(input.framebuffer_width, 0.0f) / ppp;
  const float height = std::max(input.framebuffer_height, 0.0f) / ppp;
  io.DisplaySize = ImVec2(width, height);
  io.DisplayFramebufferScale = ImVec2(ppp, ppp);
  // Dear ImGui needs time to pass between frames.
  io.DeltaTime = std::isfinite(input.delta_seconds) && input.delta_seconds > 1e-5f
                     ? input.delta_seconds
                     : 1e-5f;
  // step() must run before write_to() so Dear ImGui sees this frame's replayed state, not the last
  // one.
  input_.step();
  input_.write_to(io, ppp);
  enter_.before_new_frame(io);
  access_input_.before_new_frame(context_.access_hub(), io);

  ViewportInfo& viewport = context_.mutable_viewport();
  viewport.close_requested = input.close_requested;
  viewport.visible = input.visible;
  viewport.minimized = input.minimized;
  viewport.maximized = input.maximized;
  viewport.focused = input.focused;
  viewport.width = width;
  viewport.height = height;
  viewport.native_pixels_per_point = native_pixels_per_point_;
  viewport.pixels_per_point = ppp;
  // The screenshot belongs to this frame only; it is cleared again once the frame is drawn.
  context_.set_screenshot(std::move(input.screenshot));

  ImGui::NewFrame();
  draw(context_);
  // Characters typed into a field are baked like those of the texts shown.
  context_.fonts().note_edited_text();
  ImGui::Render();

  FrameResult result;
  result.draw_data = ImGui::GetDrawData();
  result.cursor = ImGui::GetMouseCursor();
  result.plan = plan_after_frame(context_.commands().take(), input.close_requested,
                                 input_.button_down_after_queue(MouseButton::Left));
  result.repaint_after = context_.take_repaint_request();
  // Waiting input or an unbaked font size asks for the next frame at once instead of waiting for
  // the cadence.
  result.another_frame_now = input_.pending() || context_.fonts().needs_rebuild();
  context_.set_screenshot(std::nullopt);
  // The close request lasts one frame, so later readers of the viewport do not see it again.
  viewport.close_requested = false;
  return result;
}

}  // namespace corvane

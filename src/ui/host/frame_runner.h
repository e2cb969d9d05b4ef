#pragma once
// One frame of the window, the part that does not depend on the platform: the window on
// Windows and the headless test harness both run their frames through it, so what the
// tests see is what the window does.
//
// Per frame: fonts are re-baked when the scale changed (prepare), then the display size,
// the time step and one step of the replayed input go into Dear ImGui (with Tab across the
// whole window and assistive clients' requests applied, AccessInput), the frame is drawn
// between NewFrame and Render, and the viewport commands it queued become the plan the
// platform carries out afterwards.

#include <chrono>
#include <functional>
#include <optional>

#include <imgui.h>

#include "core/rgba_image.h"
#include "ui/access/access_input.h"
#include "ui/host/input_replay.h"
#include "ui/keyboard_activation.h"
#include "ui/host/viewport_commands.h"
#include "ui/host/window_context.h"

namespace corvane {

// What the platform reports before a frame.
struct FrameInput {
  float framebuffer_width = 0.0f;  // device pixels
  float framebuffer_height = 0.0f;
  float delta_seconds = 1.0f / 60.0f;
  bool close_requested = false;
  bool visible = true;
  bool minimized = false;
  bool maximized = false;
  bool focused = true;
  // The capture of an earlier frame, handed to this one.
  std::optional<RgbaImage> screenshot;
};

struct FrameResult {
  AfterFramePlan plan;
  ImDrawData* draw_data = nullptr;  // valid until the next frame
  ImGuiMouseCursor cursor = ImGuiMouseCursor_Arrow;
  // The frame asked for its successor sooner than the cadence (zero: at once).
  std::optional<std::chrono::milliseconds> repaint_after;
  // Input is still waiting, or a font size must be baked: draw the next frame at once.
  bool another_frame_now = false;
};

// Settings every Dear ImGui context of the program gets: no ini or log file, the
// virtual-key map, and the cursor shape left to the window (it sets it after each frame).
void configure_imgui_io(ImGuiIO& io);

class FrameRunner {
 public:
  FrameRunner(WindowContext& context, InputReplay& input) : context_(context), input_(input) {}

  // Before the renderer's own new-frame step: applies the display's scale and the zoom to
  // the fonts and rebuilds the atlas when needed. True when the atlas changed (the
  // renderer must upload its texture again).
  bool prepare(float native_pixels_per_point);

  // One frame: `draw` runs between NewFrame and Render.
  FrameResult run(FrameInput input, const std::function<void(WindowContext&)>& draw);

  float pixels_per_point() const { return pixels_per_point_; }

 private:
  WindowContext& context_;
  InputReplay& input_;
  AccessInput access_input_;
  EnterActivation enter_;
  float native_pixels_per_point_ = 1.0f;
  float pixels_per_point_ = 1.0f;
};

}  // namespace corvane

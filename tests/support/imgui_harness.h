#pragma once
// Dear ImGui without a window, for native tests: a context of its own with the window's
// fonts, frames run through the same FrameRunner the window uses, input queued as the
// window procedure queues it (positions in device pixels, Windows virtual-key codes), and
// helpers to look into the draw lists.
//
//   test::ImGuiHarness ui;
//   ui.click(100, 40);                       // queued: move, press, release
//   ui.settle([&](WindowContext& w) { ... }); // frames until the input is replayed
//   EXPECT_TRUE(ui.last().plan.close);

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include <imgui.h>

#include "ui/fonts.h"
#include "ui/host/frame_runner.h"
#include "ui/host/input_replay.h"
#include "ui/host/window_context.h"
#include "ui/host/window_host.h"

namespace corvane::test {

using DrawFn = std::function<void(WindowContext&)>;

struct Bounds {
  float min_x = 0.0f;
  float min_y = 0.0f;
  float max_x = 0.0f;
  float max_y = 0.0f;
};

class ImGuiHarness {
 public:
  // A client area of `width` x `height` device pixels on a display of the given scale.
  explicit ImGuiHarness(float width = 1180.0f, float height = 740.0f,
                        float native_pixels_per_point = 1.0f);
  // With fonts of the caller's choosing.
  ImGuiHarness(FontRegistry fonts, float width, float height, float native_pixels_per_point);
  ~ImGuiHarness();
  ImGuiHarness(const ImGuiHarness&) = delete;
  ImGuiHarness& operator=(const ImGuiHarness&) = delete;

  WindowContext& context() { return context_; }
  FontRegistry& fonts() { return fonts_; }
  InputReplay& input() { return input_; }
  // What the next frames report about the window (close request, visibility, size...).
  FrameInput& next_input() { return next_; }

  // One frame with `draw` (or the app's frame) between NewFrame and Render.
  const FrameResult& frame(const DrawFn& draw);
  const FrameResult& frame(WindowApp& app);
  void frames(int count, const DrawFn& draw);
  // Frames until no input waits and no font waits to be baked: at least one, at most
  // `limit`. Returns how many ran.
  int settle(const DrawFn& draw, int limit = 64);

  // Input as the window procedure queues it.
  void move_mouse(float x, float y);
  void press(MouseButton button = MouseButton::Left);
  void release(MouseButton button = MouseButton::Left);
  void click(float x, float y, MouseButton button = MouseButton::Left);
  void key(std::uint16_t virtual_key, bool down);
  void tap(std::uint16_t virtual_key);  // down, then up
  void type(std::string_view ascii);    // typed characters
  void wheel(float notches);

  // The system asks to close the window in the next frame only.
  void request_close() { close_once_ = true; }
  // The next frame receives this image as its screenshot.
  void deliver_screenshot(RgbaImage image) { screenshot_ = std::move(image); }

  // The last frame's result and draw data.
  const FrameResult& last() const { return last_; }
  const ImDrawData& draw_data() const;
  // Every vertex of the last frame, over all draw lists.
  std::vector<ImDrawVert> vertices() const;
  std::size_t count_vertices_with_color(ImU32 color) const;
  // The box around every vertex of that colour; none when there is none.
  std::optional<Bounds> bounds_of_color(ImU32 color) const;

  // Seconds per frame (Dear ImGui's time step).
  float delta_seconds = 1.0f / 60.0f;

 private:
  void init(float width, float height, float native_pixels_per_point);

  FontRegistry fonts_;
  ImGuiContext* imgui_ = nullptr;
  WindowContext context_;
  InputReplay input_;
  FrameRunner runner_;
  FrameInput next_;
  float native_pixels_per_point_ = 1.0f;
  bool close_once_ = false;
  std::optional<RgbaImage> screenshot_;
  FrameResult last_;
};

}  // namespace corvane::test

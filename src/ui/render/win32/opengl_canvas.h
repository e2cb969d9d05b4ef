#pragma once
// The window's back buffer as the frame plan's canvas (ui/render/frame_plan.h): Dear
// ImGui's OpenGL 3 renderer, clears cut by the scissor test, the two kept images as
// off-screen buffers, and the read back of the frame drawn.
//
// Needs the window's OpenGL context current and Dear ImGui's OpenGL 3 renderer started
// for its whole life.

#include <array>
#include <optional>
#include <utility>

#include "core/rgba_image.h"
#include "ui/render/frame_plan.h"
#include "ui/render/win32/offscreen_image.h"

namespace corvane::win32 {

class OpenGlCanvas final : public FrameCanvas {
 public:
  // `clear_color` is straight RGBA.
  explicit OpenGlCanvas(std::array<float, 4> clear_color) : clear_color_(clear_color) {}

  // Before each frame the plan may draw: the back buffer's size in device pixels.
  void start_frame(int width, int height);
  // The frame read back since the last call, if any.
  std::optional<RgbaImage> take_read_back() { return std::exchange(read_back_, std::nullopt); }

  bool prepare_image(KeptImage image, int width, int height, bool& resized) override;
  void clear(const PixelRect& rect) override;
  void render(ImDrawData& lists) override;
  void copy_to_window(KeptImage image, const PixelRect& rect) override;
  void keep(KeptImage image, const PixelRect& rect) override;
  void read_back() override;

 private:
  OffscreenImage& image(KeptImage which) {
    return which == KeptImage::Backdrop ? backdrop_ : last_frame_;
  }

  std::array<float, 4> clear_color_;
  OffscreenImage backdrop_;
  OffscreenImage last_frame_;
  std::optional<RgbaImage> read_back_;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace corvane::win32

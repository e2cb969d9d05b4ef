#pragma once
// The frame plan's canvas in software (ui/render/frame_plan.h), for native tests and
// benchmarks: the window and the kept images as RGBA images, draw lists rasterised with
// the software rasteriser (support/software_raster.h), and every step the plan asks for
// recorded. Without an atlas nothing is rasterised: only the steps are recorded.

#include <optional>
#include <vector>

#include <imgui.h>

#include "core/rgba_image.h"
#include "ui/render/frame_plan.h"

namespace corvane::test {

struct CanvasStep {
  enum class Kind { Clear, Render, CopyToWindow, Keep, ReadBack };
  Kind kind = Kind::Clear;
  // Clear, CopyToWindow, Keep.
  PixelRect rect;
  // CopyToWindow, Keep.
  KeptImage image = KeptImage::LastFrame;
  // Render: the lists handed to the renderer, and every command's scissor box as the
  // renderer sets it.
  std::vector<const ImDrawList*> lists;
  std::vector<PixelRect> boxes;
};

class SoftwareCanvas final : public FrameCanvas {
 public:
  SoftwareCanvas(const ImFontAtlas* atlas, ImU32 clear) : atlas_(atlas), clear_(clear) {}

  // Before each frame: the window's size in pixels. The recorded steps start again.
  void start_frame(int width, int height);

  bool prepare_image(KeptImage image, int width, int height, bool& resized) override;
  void clear(const PixelRect& rect) override;
  void render(ImDrawData& lists) override;
  void copy_to_window(KeptImage image, const PixelRect& rect) override;
  void keep(KeptImage image, const PixelRect& rect) override;
  void read_back() override;

  const RgbaImage& window() const { return window_; }
  const std::vector<CanvasStep>& steps() const { return steps_; }
  std::vector<CanvasStep> steps_of(CanvasStep::Kind kind) const;
  const std::optional<RgbaImage>& read_back_image() const { return read_back_; }
  // Images cannot be kept (as where the window lacks off-screen buffers).
  bool images_available = true;

 private:
  RgbaImage& image(KeptImage which) {
    return which == KeptImage::Backdrop ? backdrop_ : last_frame_;
  }

  const ImFontAtlas* atlas_;
  ImU32 clear_;
  RgbaImage window_;
  RgbaImage backdrop_;
  RgbaImage last_frame_;
  std::optional<RgbaImage> read_back_;
  std::vector<CanvasStep> steps_;
};

// The pixels of `rect` from `from` onto `to` (images of the same size).
void copy_rect(const RgbaImage& from, RgbaImage& to, const PixelRect& rect);

}  // namespace corvane::test

/*
 * Implements the software FrameCanvas. Each call first appends a CanvasStep, then applies its
 * effect to in-memory RGBA images. The window image is reallocated only when start_frame sees a
 * new size; otherwise it keeps the previous frame's pixels. Kept images likewise survive until
 * prepare_image is asked for another size.
 */
#include "support/software_canvas.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "support/software_raster.h"

namespace corvane::test {
namespace {

// Negative sizes clamp to zero and give an empty image. Every byte, alpha included, starts at
// zero.
RgbaImage sized_image(int width, int height) {
  RgbaImage image;
  image.width = static_cast<std::uint32_t>(std::max(width, 0));
  image.height = static_cast<std::uint32_t>(std::max(height, 0));
  image.pixels.assign(static_cast<std::size_t>(image.width) * image.height * 4, 0);
  return image;
}

CanvasStep make_step(CanvasStep::Kind kind, const PixelRect& rect = {},
                     KeptImage image = KeptImage::LastFrame) {
  CanvasStep step;
  step.kind = kind;
  step.rect = rect;
  step.image = image;
  return step;
}

PixelRect whole(const RgbaImage& image) {
  return {0, 0, static_cast<int>(image.width), static_cast<int>(image.height)};
}

}  // namespace

// Clipping to both images keeps every write in bounds. The same byte offset is used for both
// images, which relies on their widths being equal.
void copy_rect(const RgbaImage& from, RgbaImage& to, const PixelRect& rect) {
  const PixelRect r = rect.intersect(whole(from)).intersect(whole(to));
  if (r.empty()) return;
  for (int y = r.y0; y < r.y1; ++y) {
    const std::size_t at = (static_cast<std::size_t>(y) * from.width + r.x0) * 4;
    std::memcpy(to.pixels.data() + at, from.pixels.data() + at,
                static_cast<std::size_t>(r.x1 - r.x0) * 4);
  }
}

void SoftwareCanvas::start_frame(int width, int height) {
  // Comparing sizes avoids reallocating, so a frame of the same size starts on the old pixels.
  if (whole(window_) != PixelRect{0, 0, width, height}) window_ = sized_image(width, height);
  steps_.clear();
}

// Returns false, with resized false, when images are unavailable or a size is not positive. A
// resize replaces the old contents with zeros, and the caller learns of it through resized.
bool SoftwareCanvas::prepare_image(KeptImage which, int width, int height, bool& resized) {
  resized = false;
  if (!images_available || width <= 0 || height <= 0) return false;
  RgbaImage& kept = image(which);
  if (whole(kept) == PixelRect{0, 0, width, height}) return true;
  kept = sized_image(width, height);
  resized = true;
  return true;
}

void SoftwareCanvas::clear(const PixelRect& rect) {
  steps_.push_back(make_step(CanvasStep::Kind::Clear, rect));
  // The rect is clipped to the window; the clear colour is painted fully opaque.
  fill_rect(window_, rect, clear_);
}

void SoftwareCanvas::render(ImDrawData& lists) {
  CanvasStep step = make_step(CanvasStep::Kind::Render);
  for (int l = 0; l < lists.CmdListsCount; ++l) {
    step.lists.push_back(lists.CmdLists[l]);
    for (const ImDrawCmd& cmd : lists.CmdLists[l]->CmdBuffer) {
      // Records a box for every command, callbacks included, in list order and then command order.
      step.boxes.push_back(renderer_scissor(lists, cmd));
    }
  }
  steps_.push_back(std::move(step));
  // The step is recorded even without an atlas; rasterising covers every list, limited to the
  // window.
  if (atlas_ != nullptr) {
    rasterize_onto(window_, lists, *atlas_, 0, lists.CmdListsCount, whole(window_));
  }
}

void SoftwareCanvas::copy_to_window(KeptImage which, const PixelRect& rect) {
  steps_.push_back(make_step(CanvasStep::Kind::CopyToWindow, rect, which));
  copy_rect(image(which), window_, rect);
}

void SoftwareCanvas::keep(KeptImage which, const PixelRect& rect) {
  steps_.push_back(make_step(CanvasStep::Kind::Keep, rect, which));
  copy_rect(window_, image(which), rect);
}

void SoftwareCanvas::read_back() {
  steps_.push_back(make_step(CanvasStep::Kind::ReadBack));
  // Takes a copy of the window as it stands now, so later drawing does not change the stored
  // image.
  read_back_ = window_;
}

std::vector<CanvasStep> SoftwareCanvas::steps_of(CanvasStep::Kind kind) const {
  std::vector<CanvasStep> out;
  for (const CanvasStep& step : steps_) {
    if (step.kind == kind) out.push_back(step);
  }
  return out;
}

}  // namespace corvane::test

#include "ui/render/frame_plan.h"

#include <span>

namespace corvane {

void FramePlan::forget(FrameLoss loss) {
  switch (loss) {
    case FrameLoss::TexturesChanged:
      presented_.forget();
      backdrop_.forget();
      damage_.forget();
      return;
    case FrameLoss::ScreenExposed:
    case FrameLoss::NotDrawn: presented_.forget(); return;
    case FrameLoss::BackdropNotKept: backdrop_.forget(); return;
    case FrameLoss::LastFrameNotKept:
    case FrameLoss::BackdropRedrawn:
    case FrameLoss::CutRefused: damage_.forget(); return;
  }
}

bool FramePlan::draw(ImDrawData& data, const Target& target, FrameCanvas& canvas) {
  if (target.width <= 0 || target.height <= 0 || !target.drawable) {
    // Shown again, the window is drawn whatever it showed before.
    forget(FrameLoss::NotDrawn);
    return false;
  }
  // The frame's bytes are compared (and kept) even when it is drawn in any case.
  const bool changed = presented_.needs_present(data);
  if (!changed && !target.read_back) return false;

  const PixelRect all{0, 0, target.width, target.height};
  const BackdropPlan backdrop = settings_.keep_backdrop ? backdrop_.plan(data) : BackdropPlan{};
  bool backdrop_resized = false;
  const bool kept = backdrop.cached_lists > 0 &&
                    canvas.prepare_image(KeptImage::Backdrop, all.x1, all.y1, backdrop_resized) &&
                    (backdrop.rebuild || !backdrop_resized);
  if (!kept) forget(FrameLoss::BackdropNotKept);
  const bool rebuild = kept && backdrop.rebuild;
  const int first = kept ? backdrop.cached_lists : 0;

  bool frame_resized = false;
  const bool keep_frame = settings_.keep_last_frame && framebuffer_rect(data) == all &&
                          canvas.prepare_image(KeptImage::LastFrame, all.x1, all.y1, frame_resized);
  if (!keep_frame || frame_resized) forget(FrameLoss::LastFrameNotKept);
  if (rebuild) forget(FrameLoss::BackdropRedrawn);
  const FrameDamage::Rects& rects = damage_.update(data, first);

  if (!keep_frame || FrameDamage::covers_all(rects, data) ||
      !draw_damage(data, all, rects, canvas)) {
    draw_whole(data, all, first, rebuild, kept, keep_frame, canvas);
  }
  if (target.read_back) canvas.read_back();
  return true;
}

void FramePlan::draw_whole(ImDrawData& data, const PixelRect& all, int first, bool rebuild,
                           bool kept, bool keep_frame, FrameCanvas& canvas) {
  if (rebuild) {
    canvas.clear(all);
    render_lists(data, 0, first, canvas);
    canvas.keep(KeptImage::Backdrop, all);
  } else if (kept) {
    canvas.copy_to_window(KeptImage::Backdrop, all);
  } else {
    canvas.clear(all);
  }
  render_lists(data, first, data.CmdListsCount, canvas);
  if (keep_frame) canvas.keep(KeptImage::LastFrame, all);
}

// The last frame, then each damaged rectangle cleared and all the lists, the kept
// backdrop's too (unchanged since the last frame), cut to it: a copy costs the software
// renderer far more than clearing and rasterising a few rectangles, and a pass per
// rectangle less than one pass over them all. False, with nothing drawn, when the lists
// cannot be cut.
bool FramePlan::draw_damage(ImDrawData& data, const PixelRect& all, const FrameDamage::Rects& rects,
                            FrameCanvas& canvas) {
  if (!ScissorCut::can_cut(data, 0)) {
    forget(FrameLoss::CutRefused);
    return false;
  }
  canvas.copy_to_window(KeptImage::LastFrame, all);
  for (const PixelRect& rect : rects) {
    canvas.clear(rect);
    cut_.apply(data, 0, std::span<const PixelRect>(&rect, 1));
    render_reaching_lists(data, canvas);
    cut_.restore(data);
  }
  for (const PixelRect& rect : rects) canvas.keep(KeptImage::LastFrame, rect);
  return true;
}

void FramePlan::render_lists(ImDrawData& data, int first, int end, FrameCanvas& canvas) {
  if (end <= first) return;
  ImDrawData part = data;
  part.CmdLists = data.CmdLists + first;
  part.CmdListsCount = end - first;
  canvas.render(part);
}

// The lists with a command left after the cut: the others' vertices are not even handed
// to the renderer.
void FramePlan::render_reaching_lists(ImDrawData& data, FrameCanvas& canvas) {
  pass_lists_.clear();
  for (int l = 0; l < data.CmdListsCount; ++l) {
    if (!data.CmdLists[l]->CmdBuffer.empty()) pass_lists_.push_back(data.CmdLists[l]);
  }
  if (pass_lists_.empty()) return;
  ImDrawData part = data;
  part.CmdLists = pass_lists_.data();
  part.CmdListsCount = static_cast<int>(pass_lists_.size());
  canvas.render(part);
}

}  // namespace corvane

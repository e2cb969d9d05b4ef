#pragma once
// Which leading draw lists of a frame the renderer takes from an image it kept.
//
// The window's first draw list is its backdrop: the central panel's fill and the diagonal
// hatching over it, the same in every frame. Under a software renderer these large blended
// areas and long thin lines cost a good part of a frame, while copying a kept image of
// them costs a fraction. The draw lists are rendered in order, so the pixels after the
// first k lists depend on those lists alone: when they are byte for byte the lists an image
// was rendered from, copying that image and rendering the remaining lists gives exactly the
// frame a full render gives.
//
//   BackdropCache cache;
//   const BackdropPlan plan = cache.plan(*draw_data);
//   if (plan.rebuild) { clear, render lists [0, plan.cached_lists), keep the pixels as the image }
//   if (plan.cached_lists > 0) { copy the image } else { clear }
//   render lists [plan.cached_lists, CmdListsCount)
//   on a lost image or a texture whose content changed: cache.forget();
//
// The image holds the leading lists that were unchanged between the last two frames
// planned; a list with a draw callback is never kept. The kept bytes are reused from frame
// to frame: a steady frame allocates nothing.

#include <cstddef>
#include <vector>

#include <imgui.h>

namespace corvane {

struct BackdropPlan {
  // The image holds the pixels of a cleared frame after these lists.
  int cached_lists = 0;
  // The image must be rendered again (from this frame's lists) before it is copied.
  bool rebuild = false;
};

class BackdropCache {
 public:
  BackdropPlan plan(const ImDrawData& data);

  // The image is gone or wrong (the renderer lost it, a texture changed): the next plan
  // renders it again when it may.
  void forget() { cached_ = 0; }

 private:
  using Bytes = std::vector<std::byte>;
  // The display's geometry and each list of the last frame planned, and of the image.
  Bytes header_;
  std::vector<Bytes> lists_;
  int list_count_ = 0;
  Bytes image_header_;
  std::vector<Bytes> image_lists_;
  int cached_ = 0;
  // This frame's, reused.
  Bytes next_header_;
  std::vector<Bytes> next_lists_;
};

}  // namespace corvane

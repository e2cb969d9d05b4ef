/*
 * Rewrites the clip rectangles of every command from `first_list` on, saving each original in
 * kept_ in traversal order. restore() walks the same order to write them back, so the draw data
 * must not gain or lose commands between the two calls.
 */
#include "ui/scissor_cut.h"

namespace corvane {

bool ScissorCut::apply(ImDrawData& data, int first_list, const PixelRect& rect) {
  // Undoing an earlier cut first keeps kept_ holding the true originals rather than rectangles
  // that were already cut.
  if (applied_) restore(data);
  if (data.DisplayPos.x != 0.0f || data.DisplayPos.y != 0.0f || data.FramebufferScale.x != 1.0f ||
      data.FramebufferScale.y != 1.0f || first_list < 0) {
    return false;
  }
  kept_.clear();
  first_list_ = first_list;
  for (int l = first_list; l < data.CmdListsCount; ++l) {
    for (ImDrawCmd& cmd : data.CmdLists[l]->CmdBuffer) {
      kept_.push_back(cmd.ClipRect);
      const PixelRect box = renderer_scissor(data, cmd).intersect(rect);
      // Whole pixels: the renderer's arithmetic gives back exactly this box.
      cmd.ClipRect = box.empty() ? ImVec4(0.0f, 0.0f, 0.0f, 0.0f)
                                 : ImVec4(static_cast<float>(box.x0), static_cast<float>(box.y0),
                                          static_cast<float>(box.x1), static_cast<float>(box.y1));
    }
  }
  applied_ = true;
  return true;
}

void ScissorCut::restore(ImDrawData& data) {
  if (!applied_) return;
  std::size_t i = 0;
  for (int l = first_list_; l < data.CmdListsCount; ++l) {
    for (ImDrawCmd& cmd : data.CmdLists[l]->CmdBuffer) {
      // The bound stops at the number saved, so any extra commands keep their current rectangles.
      if (i < kept_.size()) cmd.ClipRect = kept_[i++];
    }
  }
  applied_ = false;
}

}  // namespace corvane

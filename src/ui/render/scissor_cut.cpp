/*
 * Replaces each command of the lists from `first_list` on with one copy per rectangle it reaches,
 * and swaps these cut buffers in for the lists' own. The own buffers wait in `swapped_` until
 * restore() swaps them back, so apply() and restore() pair around one render pass. A second
 * apply() restores first.
 */
#include "ui/render/scissor_cut.h"

namespace corvane {

bool ScissorCut::can_cut(const ImDrawData& data, int first_list) {
  if (data.DisplayPos.x != 0.0f || data.DisplayPos.y != 0.0f || data.FramebufferScale.x != 1.0f ||
      data.FramebufferScale.y != 1.0f || first_list < 0) {
    return false;
  }
  for (int l = first_list; l < data.CmdListsCount; ++l) {
    for (const ImDrawCmd& cmd : data.CmdLists[l]->CmdBuffer) {
      if (cmd.UserCallback != nullptr) return false;
    }
  }
  return true;
}

bool ScissorCut::apply(ImDrawData& data, int first_list, std::span<const PixelRect> rects) {
  if (applied_) restore(data);
  if (!can_cut(data, first_list)) return false;
  // A `first_list` at or past the end cuts no list, yet still counts as applied.
  const int count = data.CmdListsCount > first_list ? data.CmdListsCount - first_list : 0;
  if (swapped_.size() < static_cast<std::size_t>(count)) swapped_.resize(count);
  for (int i = 0; i < count; ++i) {
    ImDrawList& list = *data.CmdLists[first_list + i];
    ImVector<ImDrawCmd>& cut = swapped_[static_cast<std::size_t>(i)];
    cut.resize(0);
    for (const ImDrawCmd& cmd : list.CmdBuffer) {
      const PixelRect own = renderer_scissor(data, cmd);
      for (const PixelRect& rect : rects) {
        const PixelRect box = own.intersect(rect);
        // A command reaching no rectangle leaves no copy, so an emptied list draws nothing.
        if (box.empty()) continue;
        // Whole pixels: the renderer's arithmetic gives back exactly this box.
        ImDrawCmd part = cmd;
        part.ClipRect = ImVec4(static_cast<float>(box.x0), static_cast<float>(box.y0),
                               static_cast<float>(box.x1), static_cast<float>(box.y1));
        cut.push_back(part);
      }
    }
    // A swap rather than a copy: the own commands now sit in `swapped_`, and the next pass reuses
    // this pass's storage.
    list.CmdBuffer.swap(cut);
  }
  first_list_ = first_list;
  list_count_ = count;
  applied_ = true;
  return true;
}

void ScissorCut::restore(ImDrawData& data) {
  if (!applied_) return;
  // The bound on CmdListsCount keeps the loop inside a draw data that now has fewer lists.
  for (int i = 0; i < list_count_ && first_list_ + i < data.CmdListsCount; ++i) {
    data.CmdLists[first_list_ + i]->CmdBuffer.swap(swapped_[static_cast<std::size_t>(i)]);
  }
  applied_ = false;
}

}  // namespace corvane

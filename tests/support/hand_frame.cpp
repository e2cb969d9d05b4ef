/*
 * Builds Dear ImGui draw data from lists of quads without running a frame. add_quad opens a new
 * draw command only when the clip rectangle or texture differs from the list's last command, then
 * appends four vertices and six indices. The constructor owns the lists and points the draw data
 * at them.
 */
#include "support/hand_frame.h"

#include <cstring>

namespace corvane::test {
namespace {

void add_quad(ImDrawList& list, const Quad& q) {
  // Clip rectangles are compared byte for byte, so 0.0f and -0.0f count as different and start
  // separate commands.
  const bool same = !list.CmdBuffer.empty() &&
                    std::memcmp(&list.CmdBuffer.back().ClipRect, &q.clip, sizeof q.clip) == 0 &&
                    list.CmdBuffer.back().TextureId == q.texture;
  if (!same) {
    ImDrawCmd cmd;
    cmd.ClipRect = q.clip;
    cmd.TextureId = q.texture;
    cmd.IdxOffset = static_cast<unsigned>(list.IdxBuffer.Size);
    list.CmdBuffer.push_back(cmd);
  }
  // Indices count from the list's start. For example, the second quad in a list gets base 4 and
  // the indices 4,5,6,4,6,7.
  const auto base = static_cast<ImDrawIdx>(list.VtxBuffer.Size);
  for (const ImVec2 p :
       {ImVec2(q.x0, q.y0), ImVec2(q.x1, q.y0), ImVec2(q.x1, q.y1), ImVec2(q.x0, q.y1)}) {
    ImDrawVert v;
    v.pos = p;
    v.uv = ImVec2(0.0f, 0.0f);
    v.col = q.colour;
    list.VtxBuffer.push_back(v);
  }
  for (const int i : {0, 1, 2, 0, 2, 3}) {
    list.IdxBuffer.push_back(static_cast<ImDrawIdx>(base + i));
  }
  list.CmdBuffer.back().ElemCount += 6;
}

}  // namespace

HandFrame::HandFrame(const std::vector<ListQuads>& lists, ImVec2 size) {
  for (const ListQuads& quads : lists) {
    auto list = std::make_unique<ImDrawList>(nullptr);
    for (const Quad& q : quads) add_quad(*list, q);
    // ImDrawData needs an array of raw list pointers, so pointers_ keeps one beside each owning
    // pointer.
    pointers_.push_back(list.get());
    lists_.push_back(std::move(list));
  }
  data_.Valid = true;
  data_.CmdLists = pointers_.data();
  data_.CmdListsCount = static_cast<int>(pointers_.size());
  data_.DisplayPos = ImVec2(0.0f, 0.0f);
  data_.DisplaySize = size;
  data_.FramebufferScale = ImVec2(1.0f, 1.0f);
}

}  // namespace corvane::test

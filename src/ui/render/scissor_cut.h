#pragma once
// Cuts a frame's draw commands to rectangles of the framebuffer for a render pass, and puts
// them back afterwards.
//
// The OpenGL 3 renderer sets each command's scissor box from its clip rectangle. To render
// only the damaged rectangles (ui/render/frame_damage.h), each command is replaced by one copy per
// rectangle it reaches, whose clip rectangle is whole pixels that make the renderer's box
// exactly the command's own box cut to that rectangle. The rectangles must not overlap:
// inside each one the pass then draws precisely what a full render draws, in the same
// order, and nothing outside them.
//
//   ScissorCut cut;
//   if (cut.apply(data, first_list, rects)) { render; cut.restore(data); }
//
// Only for a display at the origin and unscaled (the only one FrameDamage cuts) and lists
// without draw callbacks; apply() changes nothing and returns false otherwise. The command
// buffers are reused from frame to frame.

#include <span>
#include <vector>

#include <imgui.h>

#include "ui/render/frame_damage.h"

namespace corvane {

class ScissorCut {
 public:
  // Whether apply() cuts the lists [first_list, CmdListsCount) of `data`.
  static bool can_cut(const ImDrawData& data, int first_list);
  bool apply(ImDrawData& data, int first_list, std::span<const PixelRect> rects);
  // The lists' own commands, as they were before apply().
  void restore(ImDrawData& data);

 private:
  // While cut: each list's own commands; otherwise the cut ones of the last pass.
  std::vector<ImVector<ImDrawCmd>> swapped_;
  int first_list_ = 0;
  int list_count_ = 0;
  bool applied_ = false;
};

}  // namespace corvane

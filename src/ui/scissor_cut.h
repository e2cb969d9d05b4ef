#pragma once
// Cuts a frame's draw commands to one rectangle of the framebuffer for a render pass, and
// puts them back afterwards.
//
// The OpenGL 3 renderer sets each command's scissor box from its clip rectangle. To render
// only a damaged rectangle (ui/frame_damage.h), every command's clip rectangle is replaced
// by whole pixels that make the renderer's box exactly its own box cut to the rectangle:
// inside the rectangle the pass then draws precisely what a full render draws, and
// nothing outside it. Commands that do not reach the rectangle get an empty clip rectangle,
// which the renderer skips.
//
//   ScissorCut cut;
//   for each rect: cut.apply(data, first_list, rect); render; cut.restore(data);
//
// Only for a display at the origin and unscaled (the only one FrameDamage cuts); apply()
// changes nothing and returns false otherwise. The kept clip rectangles are reused.

#include <vector>

#include <imgui.h>

#include "ui/frame_damage.h"

namespace corvane {

class ScissorCut {
 public:
  bool apply(ImDrawData& data, int first_list, const PixelRect& rect);
  // The clip rectangles as they were before apply().
  void restore(ImDrawData& data);

 private:
  std::vector<ImVec4> kept_;
  int first_list_ = 0;
  bool applied_ = false;
};

}  // namespace corvane

#pragma once
// The frame on the screen, kept to tell whether a new frame would change any pixel.
//
// The window draws a frame every 250 ms while it is visible, yet most frames draw exactly
// what the last one did: the telemetry changes once a second, and nothing moves between
// samples. Under a software renderer each presented frame costs tens of milliseconds of
// CPU for rasterising, while comparing its draw data costs well under one, so a frame whose
// draw data is byte for byte that of the frame presented last is not rendered again: the
// screen already shows those pixels.
//
//   PresentedFrame presented;
//   if (presented.needs_present(*draw_data)) { render; swap; }
//   on a lost screen (exposed, resized, atlas rebuilt, nothing drawn): presented.forget();
//
// The comparison covers the display's position, size and scale, every draw list's
// vertices and indices, and every command's clip rectangle, texture, offsets and count.
// A texture's content is not part of it: whoever changes a texture under the same id must
// call forget(). A frame with a draw callback is always presented (the callback may draw
// anything). The kept bytes are reused from frame to frame: a steady frame allocates
// nothing.

#include <cstddef>
#include <vector>

#include <imgui.h>

namespace corvane {

class PresentedFrame {
 public:
  // True when `data` may put other pixels on the screen than the frame presented last, or
  // when nothing was presented since forget(); `data` then counts as presented.
  bool needs_present(const ImDrawData& data);

  // The screen no longer shows the frame presented last: the next frame is presented.
  void forget() { valid_ = false; }

 private:
  std::vector<std::byte> presented_;
  std::vector<std::byte> next_;
  bool valid_ = false;
};

}  // namespace corvane

#pragma once
// Which parts of the framebuffer a new frame may draw differently from the frame before.
//
// Most of the window stays the same from one second to the next: only the readings, the
// graph and a few texts move. Under a software renderer every pixel rendered costs CPU,
// so the window keeps its last frame as an image and renders again only the rectangles
// this names, over that image.
//
// The framebuffer is cut into square tiles. A tile's pixels follow from what lies under
// the lists (the clear colour or the kept backdrop) and from the ordered sequence of
// triangles that may reach it: a triangle counts for every tile its bounding box, grown
// by a pixel and cut to its command's scissor box, overlaps. Each tile keeps a hash of that
// sequence (every vertex's position, texture coordinates and colour, the scissor box and
// the texture); a tile whose hash is unchanged shows the same pixels, whatever moved
// elsewhere in the lists. The damaged tiles are gathered into a few rectangles.
//
//   FrameDamage damage;
//   for each frame: const FrameDamage::Rects& rects = damage.update(*draw_data, first_list);
//     for each rect: put back what lies under the lists there, render the lists
//     [first_list, CmdListsCount) with their scissor boxes cut to the rect
//   when the kept frame image is lost, resized, or what lies under the lists or a
//   texture's content changed: damage.forget();
//
// The whole framebuffer counts as damaged on the first frame after forget(), when the
// display's geometry or `first_list` changed, when a command has a draw callback, and when
// the display is offset or scaled (the renderer's scissor boxes are then not exact
// pixels). The buffers are reused from frame to frame: a steady frame allocates nothing.

#include <cstddef>
#include <cstdint>
#include <vector>

#include <imgui.h>

namespace corvane {

// Framebuffer pixels [x0, x1) x [y0, y1), rows counted from the top.
struct PixelRect {
  int x0 = 0;
  int y0 = 0;
  int x1 = 0;
  int y1 = 0;

  bool empty() const { return x1 <= x0 || y1 <= y0; }
  long long area() const { return empty() ? 0 : 1LL * (x1 - x0) * (y1 - y0); }
  PixelRect intersect(const PixelRect& o) const;
  // The smallest rectangle holding both.
  PixelRect unite(const PixelRect& o) const;
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// The framebuffer's size in pixels as the OpenGL 3 renderer computes it.
PixelRect framebuffer_rect(const ImDrawData& data);

// The pixels the OpenGL 3 renderer lets `cmd` reach: its clip rectangle projected and cut
// to whole pixels exactly as the renderer sets its scissor box. Empty when the renderer
// skips the command.
PixelRect renderer_scissor(const ImDrawData& data, const ImDrawCmd& cmd);

class FrameDamage {
 public:
  using Rects = std::vector<PixelRect>;
  static constexpr int kTile = 16;
  // Each rectangle costs the renderer a pass over the lists and two copies, whose set-up
  // under a software renderer outweighs rendering a few more pixels.
  static constexpr std::size_t kMaxRects = 6;

  // The rectangles of the framebuffer where the lists [first_list, CmdListsCount) of `data`
  // may draw other pixels than those of the frame given last; none when the frame draws
  // what the last one drew. They do not overlap.
  const Rects& update(const ImDrawData& data, int first_list);

  // Nothing is known of the pixels shown: the next update damages everything.
  void forget() { valid_ = false; }

  // Whether `rects` (as update returned them) cover the whole framebuffer of `data`.
  static bool covers_all(const Rects& rects, const ImDrawData& data);

 private:
  bool hash_tiles(const ImDrawData& data, int first_list);
  void gather_rects(const PixelRect& frame);

  std::vector<std::uint64_t> tiles_;
  std::vector<std::uint64_t> next_tiles_;
  std::vector<std::uint8_t> damaged_;
  std::vector<PixelRect> runs_;
  Rects rects_;
  PixelRect frame_;
  ImVec2 display_pos_;
  ImVec2 display_size_;
  ImVec2 scale_;
  int first_list_ = 0;
  int columns_ = 0;
  int rows_ = 0;
  bool valid_ = false;
};

}  // namespace corvane

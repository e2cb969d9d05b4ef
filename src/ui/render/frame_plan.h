#pragma once
// How the window puts one frame's draw lists on its back buffer, and what it keeps between
// frames to do so cheaply.
//
// Under a software renderer every pixel rendered costs CPU, while most frames draw what the
// screen already shows, or change a few small places of it. The plan keeps:
//   - the frame on the screen, as its bytes (ui/render/presented_frame.h): a frame that draws the
//     same is not rendered at all. This is the one answer to "did the frame change";
//   - the leading lists that stay the same (the backdrop), as an image
//   (ui/render/backdrop_cache.h);
//   - the last frame, as an image, with a hash per tile of what reaches it
//     (ui/render/frame_damage.h): only the rectangles where a frame may differ are rendered again.
// The images themselves belong to the canvas; the plan knows what they hold.
//
//   FramePlan plan({.keep_backdrop = true, .keep_last_frame = true});
//   for each frame:
//     if (the system repainted the window) plan.forget(FrameLoss::ScreenExposed);
//     if (plan.draw(*draw_data, {width, height, drawable, read_back}, canvas)) swap buffers;
//   after a texture's content changed under the same id: plan.forget(FrameLoss::TexturesChanged);
//
// A frame that changed is drawn in one of two ways, as steps on the canvas:
//   whole:  the backdrop image rendered and kept (or copied back, or the frame cleared),
//           the other lists rendered, the frame kept as the last-frame image;
//   damage: the last-frame image copied onto the window; then for each damaged rectangle,
//           one pass: the rectangle cleared and every list that reaches it, the backdrop's
//           included, rendered with its commands cut to it (ui/render/scissor_cut.h); only those
//           lists are handed to the renderer. The rectangles then go into the image.
// The read back, when asked for, comes last. Both ways give the pixels of a full render.

#include <cstdint>
#include <vector>

#include <imgui.h>

#include "ui/render/backdrop_cache.h"
#include "ui/render/frame_damage.h"
#include "ui/render/presented_frame.h"
#include "ui/render/scissor_cut.h"

namespace corvane {

// The images a canvas keeps for the plan.
enum class KeptImage : std::uint8_t {
  Backdrop,   // a cleared frame after the leading lists that stayed the same
  LastFrame,  // the last frame drawn
};

// What a canvas does for the plan, in the order the plan asks. Rectangles are framebuffer
// pixels, rows from the top.
class FrameCanvas {
 public:
  virtual ~FrameCanvas() = default;
  // Sizes `image` to the window's; false when it cannot be kept. `resized` tells that
  // its earlier content is gone.
  virtual bool prepare_image(KeptImage image, int width, int height, bool& resized) = 0;
  // `rect` filled with the clear colour.
  virtual void clear(const PixelRect& rect) = 0;
  // Every list of `lists`, in order, each command within its own scissor box.
  virtual void render(ImDrawData& lists) = 0;
  // The pixels of `rect` from `image` onto the window, and from the window into `image`.
  virtual void copy_to_window(KeptImage image, const PixelRect& rect) = 0;
  virtual void keep(KeptImage image, const PixelRect& rect) = 0;
  // The whole frame just drawn, before it is shown.
  virtual void read_back() = 0;
};

// Why what the plan keeps no longer matches the pixels: one name for each way it is lost.
// The window names the first two; the plan itself the others.
enum class FrameLoss : std::uint8_t {
  // A texture's content changed under the same id (the font atlas was rebuilt): the
  // screen, both images and the damage hashes are all wrong.
  TexturesChanged,
  // The system repainted or uncovered the window: the screen no longer shows the last
  // frame (the images still hold it).
  ScreenExposed,
  // The window could not be drawn (hidden, minimised, no area): the screen shows
  // nothing of the last frame.
  NotDrawn,
  // The backdrop image cannot be used for this frame (nothing worth keeping, no image, or
  // an image resized before it was rendered).
  BackdropNotKept,
  // The last-frame image was not kept this frame, or was resized: its content is gone.
  LastFrameNotKept,
  // A new backdrop image changes what lies under the other lists everywhere.
  BackdropRedrawn,
  // The damage could not be cut into passes (never for damage the plan found).
  CutRefused,
};

class FramePlan {
 public:
  struct Settings {
    // The leading lists that stay the same are copied from an image instead of rendered.
    bool keep_backdrop = true;
    // The last frame is kept as an image and only what changed is rendered over it.
    bool keep_last_frame = true;
  };

  // What the window offers this frame.
  struct Target {
    int width = 0;  // device pixels
    int height = 0;
    // Visible, not minimised, with an area.
    bool drawable = true;
    // The frame is read back after it is drawn (it is drawn even when unchanged).
    bool read_back = false;
  };

  explicit FramePlan(Settings settings) : settings_(settings) {}

  // Draws `data` on `canvas` when it may show other pixels than the screen does; true when
  // it was drawn (the window then shows it). The draw lists' commands are cut while a
  // pass renders and put back before this returns.
  bool draw(ImDrawData& data, const Target& target, FrameCanvas& canvas);

  void forget(FrameLoss loss);

 private:
  void draw_whole(ImDrawData& data, const PixelRect& all, int first, bool rebuild, bool kept,
                  bool keep_frame, FrameCanvas& canvas);
  bool draw_damage(ImDrawData& data, const PixelRect& all, const FrameDamage::Rects& rects,
                   FrameCanvas& canvas);
  void render_lists(ImDrawData& data, int first, int end, FrameCanvas& canvas);
  void render_reaching_lists(ImDrawData& data, FrameCanvas& canvas);

  Settings settings_;
  PresentedFrame presented_;
  BackdropCache backdrop_;
  FrameDamage damage_;
  ScissorCut cut_;
  std::vector<ImDrawList*> pass_lists_;
};

}  // namespace corvane

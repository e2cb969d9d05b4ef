#pragma once
// What a frame (and the window-creation callback) can ask of the window: its state this
// frame, the viewport commands it queues, the fonts, the repaint timing, the zoom and the
// screenshot delivered this frame. One context lives as long as the window; it belongs
// to the window's thread. Other threads use the RepaintHandle.
//
// Headless tests build a context of their own and drive it through a FrameRunner, just
// as the window does.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include "core/repaint_handle.h"
#include "core/rgba_image.h"
#include "ui/access/access_hub.h"
#include "ui/fonts.h"
#include "ui/host/viewport_commands.h"

namespace corvane {

struct ViewportInfo {
  // The system asked to close the window (the close button of a decorated window,
  // Alt+F4, WM_CLOSE from another program). The window closes after this frame unless
  // the frame queues cancel_close().
  bool close_requested = false;
  bool visible = true;
  bool minimized = false;
  bool maximized = false;
  bool focused = false;
  // The client area in points.
  float width = 0.0f;
  float height = 0.0f;
  // Device pixels per point: the display's scale (dots per inch / 96) times the zoom.
  float native_pixels_per_point = 1.0f;
  float pixels_per_point = 1.0f;
};

class WindowContext {
 public:
  explicit WindowContext(FontRegistry& fonts, RepaintHandle repaint = RepaintHandle(),
                         std::optional<std::uintptr_t> native_handle = std::nullopt)
      : fonts_(fonts), repaint_(std::move(repaint)), native_handle_(native_handle) {}
  WindowContext(const WindowContext&) = delete;
  WindowContext& operator=(const WindowContext&) = delete;

  // --- for the frame and the creation callback ---
  const ViewportInfo& viewport() const { return viewport_; }
  ViewportCommands& commands() { return commands_; }
  FontRegistry& fonts() { return fonts_; }
  // A handle that reaches this window; copies may go to other threads.
  const RepaintHandle& repaint_handle() const { return repaint_; }
  // The native window handle (an HWND value on Windows); none in headless runs.
  std::optional<std::uintptr_t> native_handle() const { return native_handle_; }

  // The image of the frame that queued commands().screenshot(), delivered in a later
  // frame (normally the next one) and in that frame only.
  const std::optional<RgbaImage>& screenshot() const { return screenshot_; }

  // The next frame follows at once, or after `delay` when that is sooner than the
  // window's cadence (250 ms visible, 300 ms hidden).
  void request_repaint() { request_repaint_after(std::chrono::milliseconds{0}); }
  void request_repaint_after(std::chrono::milliseconds delay);

  // The zoom factor (1 = 100 %): points grow by it on the screen and fonts are re-baked
  // for it from the next frame on, which follows at once. Values that are not positive
  // and finite are ignored; the window keeps it within 0.25 to 4.
  float zoom() const { return zoom_; }
  void set_zoom(float zoom);

  // Where the frame publishes its accessibility tree and a platform bridge posts its
  // clients' requests (shared: the bridge's objects may outlive the window).
  AccessHub& access_hub() { return *access_hub_; }
  const AccessHub& access_hub() const { return *access_hub_; }
  std::shared_ptr<AccessHub> shared_access_hub() const { return access_hub_; }

  // --- for the window's side (FrameRunner) ---
  ViewportInfo& mutable_viewport() { return viewport_; }
  void set_screenshot(std::optional<RgbaImage> image) { screenshot_ = std::move(image); }
  std::optional<std::chrono::milliseconds> take_repaint_request() {
    return std::exchange(repaint_request_, std::nullopt);
  }

 private:
  FontRegistry& fonts_;
  RepaintHandle repaint_;
  std::optional<std::uintptr_t> native_handle_;
  ViewportInfo viewport_;
  ViewportCommands commands_;
  std::optional<RgbaImage> screenshot_;
  std::optional<std::chrono::milliseconds> repaint_request_;
  float zoom_ = 1.0f;
  std::shared_ptr<AccessHub> access_hub_ = std::make_shared<AccessHub>();
};

}  // namespace corvane

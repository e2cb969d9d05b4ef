#pragma once
// The program's window: a native window with an OpenGL context, drawn by Dear ImGui.
//
//   run_window(options, create_app)
//
// opens the window, calls `create_app` once (on this thread, with the window existing and
// before the first frame), then runs the window's loop until the window closes: one frame
// of the returned WindowApp every 250 ms while the window is visible, every 300 ms while
// it is hidden, and at once after input, a repaint request or a frame that asked for
// one. Each frame runs between Dear ImGui's NewFrame and Render; the viewport commands it
// queues are carried out after it. A frame whose draw data is that of the frame on the
// screen is not rendered again (the screen shows those pixels already); a paint request
// from the system, a resize or a rebuilt font atlas renders the next frame in any case.
// When the loop ends, `on_exit` runs once while the window still exists. The call returns
// an error text when the window cannot be made (the caller prints "Error: " and the text).
//
// Input is replayed one press or release per frame (Dear ImGui 1.86 reads input as
// state), the cursor shape Dear ImGui asks for is shown, and the window draws in points:
// device pixels divided by the display's scale times the zoom (WindowContext::set_zoom).

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "config/app_config.h"
#include "core/result.h"
#include "core/rgba_image.h"
#include "ui/host/window_context.h"

namespace corvane {

struct WindowSize {
  float width = 0.0f;  // points
  float height = 0.0f;
};

// The program's main window at its first start, before the user sizes it.
inline constexpr WindowSize kMainWindowSize{1180.0f, 740.0f};

// An opaque colour as the window's clear colour (straight RGBA, 0 to 1).
constexpr std::array<float, 4> clear_color_of(Rgb c) {
  return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1.0f};
}

// Session end as the system reports it (log-off, shutdown, restart).
enum class SessionEnd : std::uint8_t {
  Querying,   // the system asks whether it may end the session; the window always agrees
  Ending,     // the session ends: the process may be ended at any moment after the hook
  Cancelled,  // the session goes on after all
};

struct WindowOptions {
  std::string title;
  // Names the window class, so other programs and tests can find the window.
  std::string app_name = "Corvane";
  WindowSize inner_size = kMainWindowSize;
  std::optional<WindowSize> min_inner_size;
  bool resizable = true;
  // Off: no system title bar or border; the frames draw their own and drive moving and
  // sizing through viewport commands. Maximising then fills the monitor's work area.
  bool decorations = true;
  bool visible = true;
  // The window's icon (any size; 32 x 32 is what the taskbar shows).
  std::optional<RgbaImage> icon;
  // Straight RGBA behind everything the frames draw: the default palette's background.
  std::array<float, 4> clear_color = clear_color_of(ThemePalette{}.bg);
  // The leading draw lists that stay the same from frame to frame (the backdrop) are kept
  // as an image and copied instead of rendered (ui/render/backdrop_cache.h).
  bool keep_backdrop = true;
  // The last frame is kept as an image, of which only the parts that changed are rendered
  // again (ui/render/frame_damage.h). Both off: every frame renders all its lists.
  bool keep_last_frame = true;
  // Called on the window's thread from the window procedure, between frames, when the
  // session ends (the program's bounded shutdown goes here). It must not use Dear ImGui.
  std::function<void(SessionEnd)> on_session_end;
};

class WindowApp {
 public:
  virtual ~WindowApp() = default;
  // One frame, between Dear ImGui's NewFrame and Render.
  virtual void frame(WindowContext& window) = 0;
  // Once, when the window's loop has ended (the window still exists; no frame follows).
  virtual void on_exit(WindowContext& window) { (void)window; }
};

using CreateWindowApp = std::function<std::unique_ptr<WindowApp>(WindowContext& window)>;

// Runs the window on the calling thread until it closes. Only one window may run at a
// time.
Status run_window(const WindowOptions& options, CreateWindowApp create_app);

}  // namespace corvane

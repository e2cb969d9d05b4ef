// Native builds have no window system of their own: the portable code that opens the
// window links, and says so when it is run. Headless tests drive frames through a
// FrameRunner instead.

#include "ui/host/window_host.h"

namespace corvane {

Status run_window(const WindowOptions&, CreateWindowApp) {
  return make_error("this build has no window system (the window runs on Windows only)");
}

}  // namespace corvane

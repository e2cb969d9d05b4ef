/*
 * Keeps a frame's soonest repaint request and the window's zoom, which repaints when it changes.
 */
#include "ui/host/window_context.h"

#include <algorithm>
#include <cmath>

namespace corvane {

void WindowContext::request_repaint_after(std::chrono::milliseconds delay) {
  delay = std::max(delay, std::chrono::milliseconds{0});
  // Several requests keep the soonest: 50 ms then 20 ms leaves 20.
  if (!repaint_request_ || delay < *repaint_request_) repaint_request_ = delay;
}

void WindowContext::set_zoom(float zoom) {
  if (!std::isfinite(zoom) || zoom <= 0.0f) return;
  zoom = std::clamp(zoom, 0.25f, 4.0f);
  if (zoom == zoom_) return;
  zoom_ = zoom;
  request_repaint();
}

}  // namespace corvane

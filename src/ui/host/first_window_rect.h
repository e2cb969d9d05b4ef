#pragma once
// Where the window opens the first time: its wished inner size in the pixels of the
// monitor it opens on, kept within that monitor's work area (the status strip and the
// rail's foot stay on the screen and clear of the taskbar), yet never below the window's
// minimum, and centred in the area.
//
//   const PixelRect r = first_window_rect(options.inner_size, options.min_inner_size,
//                                         dpi / 96.0f, frame, work_area);

#include <optional>

#include "ui/host/window_host.h"

namespace corvane {

struct PixelSize {
  int width = 0;
  int height = 0;
};

struct PixelRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  int width() const { return right - left; }
  int height() const { return bottom - top; }
  bool operator==(const PixelRect&) const = default;
};

// Points at a display scale (1.0 at 96 dpi) as whole device pixels, at least 1.
int points_to_pixels(float points, float scale);

// `frame`: what the system's frame adds to the inner size (nothing without one).
// `work_area`: the monitor's area less the taskbar and docked bars, in device pixels.
PixelRect first_window_rect(WindowSize inner, std::optional<WindowSize> min_inner, float scale,
                            PixelSize frame, PixelRect work_area);

}  // namespace corvane

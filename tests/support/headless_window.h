#pragma once
// The whole window without a native window or a renderer: title bar, status strip, rail and
// the central panel of one page at 1180 x 740 (or taller, so that a whole page shows, or
// narrower), over a status the caller fills (the view tests' full one to start with),
// driven as the window drives it. For the frame benchmark and the tests that look at whole frames'
// draw data and accessibility tree.

#include <optional>
#include <string>

#include <imgui.h>

#include "app/frame_context.h"
#include "config/app_config.h"
#include "daemon/shared_state.h"
#include "ui/fonts.h"
#include "ui/host/frame_runner.h"
#include "ui/host/input_replay.h"
#include "ui/page.h"
#include "ui/theme/theme_apply.h"
#include "ui/views/view_state.h"
#include "ui/access/accessibility_tree.h"
#include "ui/host/window_context.h"

namespace corvane::test {

class HeadlessWindow {
 public:
  static constexpr float kWidth = 1180.0f;
  static constexpr float kHeight = 740.0f;

  explicit HeadlessWindow(float height = kHeight, float width = kWidth);
  ~HeadlessWindow();
  HeadlessWindow(const HeadlessWindow&) = delete;
  HeadlessWindow& operator=(const HeadlessWindow&) = delete;

  // One frame of `page`; the draw data stays valid until the next frame.
  ImDrawData* frame(Page page);

  SharedState& status() { return status_; }
  AppConfig& config() { return config_; }
  ViewState& view_state() { return view_state_; }
  // Input for the next frames, in device pixels (one frame replays up to one press or
  // release).
  InputReplay& input() { return input_; }
  // Frames until the queued input was replayed, then `settle` more (a scroll asked for
  // in one frame applies in the next).
  void frames_until_replayed(Page page, int settle = 2);
  // The page's scroll area in the last frame: its visible rectangle (points) and where
  // it is scrolled to. Set the scroll with scroll_page, applied from the next frame.
  Rect page_view() const;
  float page_scroll() const;
  void scroll_page(float y);
  // The last frame's tree.
  const AccessTree& access() const { return access_; }
  // Shown above the page while set.
  std::optional<std::string> notice;

 private:
  float width_ = kWidth;
  float height_ = kHeight;
  FontRegistry fonts_;
  ImGuiContext* imgui_ = nullptr;
  WindowContext context_;
  InputReplay input_;
  FrameRunner runner_;
  AppConfig config_;
  SharedState status_;
  ViewState view_state_;
  ThemeCache theme_;
  AccessTree access_;
};

}  // namespace corvane::test

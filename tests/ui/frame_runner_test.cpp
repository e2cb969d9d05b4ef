/*
 * Runs small applications through ImGuiHarness, where each ui.frame call runs one frame and
 * returns a FrameResult. The result's plan gathers what the frame asked of the window: close,
 * visibility changes, a screenshot, a pointer operation. The result also carries the cursor, the
 * repaint delay and whether another frame must follow at once. TrayLikeApp covers close
 * cancelling, Escape, screenshots and an edge resize band. The other tests check how the viewport
 * derives its size in points, that the soonest repaint request wins, and that zoom is clamped.
 */
#include "ui/host/frame_runner.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include "support/imgui_harness.h"
#include "ui/virtual_keys.h"
#include "ui/host/window_host.h"

namespace corvane {
namespace {

using test::ImGuiHarness;

// A small application in the shape of the program's: it hides to the tray on a close
// request, quits on Escape, asks for screenshots and sets a resize cursor near the
// right edge.
class TrayLikeApp final : public WindowApp {
 public:
  // Reads window.screenshot() in the frame where it is present and issues the request only while
  // want_shot is set, so a later frame never asks twice.
  void frame(WindowContext& window) override {
    // Cancelling the close and then hiding leaves plan.close false, with a single Visible=false
    // entry in window_ops.
    if (window.viewport().close_requested) {
      window.commands().cancel_close();
      window.commands().set_visible(false);
    }
    if (ImGui::IsKeyPressed(vk::escape)) window.commands().close();
    if (window.screenshot()) shots.push_back(*window.screenshot());
    if (want_shot) {
      window.commands().screenshot();
      want_shot = false;
    }
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    // The band is the last 5 points of the viewport width. The IsMousePosValid check keeps an
    // invalid pointer, one outside the window, from matching it.
    if (ImGui::IsMousePosValid() && mouse.x >= window.viewport().width - 5) {
      ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeEW);
      if (ImGui::IsMouseClicked(ImGuiMouseButton_Left)) {
        window.commands().begin_resize(ResizeDirection::East);
      }
    }
    // Draws a fixed red square, so every frame of this app has something to render.
    ImGui::GetBackgroundDrawList()->AddRectFilled(ImVec2(10, 10), ImVec2(20, 20),
                                                  IM_COL32(255, 0, 0, 255));
  }
  bool want_shot = false;
  std::vector<RgbaImage> shots;
};

// The close request is visible only in the next frame. Escape then quits through the replayed key
// press.
TEST(FrameRunner, CloseRequestIsReportedForOneFrameAndMayBeCancelled) {
  ImGuiHarness ui;
  TrayLikeApp app;
  ui.frame(app);
  ui.request_close();
  const FrameResult& hidden = ui.frame(app);
  EXPECT_FALSE(hidden.plan.close);
  EXPECT_EQ(hidden.plan.window_ops,
            (std::vector<ViewportCommand>{{ViewportCommand::Kind::Visible, false}}));
  EXPECT_FALSE(ui.context().viewport().close_requested);  // only in that frame
  EXPECT_TRUE(ui.frame(app).plan.window_ops.empty());
  // tap queues a press and a release. Each gets a frame of its own, so the press frame sets close
  // while the release is still queued.
  ui.tap(vk::escape);
  EXPECT_TRUE(ui.frame(app).plan.close);     // the frame that replays the press
  EXPECT_TRUE(ui.last().another_frame_now);  // the release still waits
}

// Asks for a screenshot in the first frame. The delivered image shows up in the following frame
// only.
TEST(FrameRunner, ScreenshotArrivesInTheFrameAfterItIsDelivered) {
  ImGuiHarness ui;
  TrayLikeApp app;
  app.want_shot = true;
  EXPECT_TRUE(ui.frame(app).plan.screenshot);
  ui.deliver_screenshot(RgbaImage{1, 1, {1, 2, 3, 255}});
  // want_shot was cleared in the first frame, so this frame makes no new request and only receives
  // the image.
  EXPECT_FALSE(ui.frame(app).plan.screenshot);
  ASSERT_EQ(app.shots.size(), 1u);
  EXPECT_EQ(app.shots[0].pixels, (std::vector<std::uint8_t>{1, 2, 3, 255}));
  // A third frame no longer sees the image, so shots keeps one entry.
  ui.frame(app);
  EXPECT_EQ(app.shots.size(), 1u);  // delivered once
}

TEST(FrameRunner, EdgeBandSetsTheCursorAndBeginsAResizeWhileTheButtonIsHeld) {
  // The window is 1000×600 pixels at scale 1, so the band covers x from 995 to 1000 and 998 falls
  // inside it.
  ImGuiHarness ui(1000, 600, 1.0f);
  TrayLikeApp app;
  ui.move_mouse(998, 300);
  ui.frame(app);
  EXPECT_EQ(ui.last().cursor, ImGuiMouseCursor_ResizeEW);
  // The press makes IsMouseClicked true in the next frame. The app then calls begin_resize, which
  // fills plan.pointer_op.
  ui.press();
  ui.frame(app);
  ASSERT_TRUE(ui.last().plan.pointer_op);
  EXPECT_EQ(ui.last().plan.pointer_op->direction, ResizeDirection::East);
  ui.release();
  ui.frame(app);
  // A click whose release already waits: the system would wait for a release that
  // happened, so no resize.
  ui.press();
  ui.release();
  ui.frame(app);
  EXPECT_FALSE(ui.last().plan.pointer_op);
  EXPECT_TRUE(ui.last().another_frame_now);
}

TEST(FrameRunner, ViewportReportsSizeInPointsAndTheWindowState) {
  // 1.25 native scale times zoom 1.2 gives 1.5 pixels per point. The 1180 px width becomes about
  // 786.7 points.
  ImGuiHarness ui(1180, 740, 1.25f);
  // next_input sets the window state that the next frame will report.
  ui.next_input().maximized = true;
  ui.next_input().focused = false;
  ui.context().set_zoom(1.2f);
  ui.frame([](WindowContext&) {});
  const ViewportInfo& v = ui.context().viewport();
  EXPECT_TRUE(v.maximized);
  EXPECT_FALSE(v.focused);
  EXPECT_FLOAT_EQ(v.native_pixels_per_point, 1.25f);
  EXPECT_FLOAT_EQ(v.pixels_per_point, 1.5f);
  EXPECT_FLOAT_EQ(v.width, 1180.0f / 1.5f);
  EXPECT_FLOAT_EQ(v.height, 740.0f / 1.5f);
  // The drawing is in points; the renderer scales it.
  EXPECT_FLOAT_EQ(ui.draw_data().FramebufferScale.x, 1.5f);
  EXPECT_FLOAT_EQ(ui.draw_data().DisplaySize.x, 1180.0f / 1.5f);
}

// Of 120, 40 and 90 ms, the plan keeps 40. A frame that makes no request leaves repaint_after
// empty.
TEST(FrameRunner, RepaintRequestsKeepTheSoonest) {
  ImGuiHarness ui;
  const FrameResult& r = ui.frame([](WindowContext& w) {
    w.request_repaint_after(std::chrono::milliseconds{120});
    w.request_repaint_after(std::chrono::milliseconds{40});
    w.request_repaint_after(std::chrono::milliseconds{90});
  });
  EXPECT_EQ(r.repaint_after, std::chrono::milliseconds{40});
  EXPECT_FALSE(ui.frame([](WindowContext&) {}).repaint_after);
}

// Zoom is held to the range [0.25, 4]. A negative value or NaN leaves the current zoom, here 4,
// unchanged.
TEST(FrameRunner, ZoomOutsideItsRangeIsClampedAndNonsenseIgnored) {
  ImGuiHarness ui;
  ui.context().set_zoom(10.0f);
  EXPECT_FLOAT_EQ(ui.context().zoom(), 4.0f);
  ui.context().set_zoom(-1.0f);
  ui.context().set_zoom(std::numeric_limits<float>::quiet_NaN());
  EXPECT_FLOAT_EQ(ui.context().zoom(), 4.0f);
  ui.context().set_zoom(0.1f);
  EXPECT_FLOAT_EQ(ui.context().zoom(), 0.25f);
}

}  // namespace
}  // namespace corvane

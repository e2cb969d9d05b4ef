// The kept images under Wine's software OpenGL: a frame whose leading draw list comes from
// the kept backdrop, and of which only the damaged rectangles were rendered over the kept
// last frame, has exactly the pixels of the same frame rendered in full.

#include <windows.h>

#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "core/text_format.h"
#include "ui/host/window_host.h"

namespace corvane {
namespace {

// Frames come back to back; the capture is taken from this frame on, when the kept images
// have been rendered (second frame) and only the damage rendered for several frames.
constexpr int kCaptureFrame = 12;
constexpr int kFrameLimit = 600;

// A backdrop like the window's (a fill, thin diagonal lines, text) in the first draw list;
// over it a panel whose reading changes length and colour, a graph whose line moves
// under a translucent panel, and a scrolled list, all changing every frame in places far
// apart.
void draw_scene(WindowContext& w, int frame) {
  const float width = w.viewport().width;
  const float height = w.viewport().height;
  constexpr ImGuiWindowFlags kFlags =
      ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBringToFrontOnFocus;
  ImGui::SetNextWindowPos(ImVec2(0, 0));
  ImGui::SetNextWindowSize(ImVec2(width, height));
  ImGui::Begin("backdrop", nullptr, kFlags);
  ImDrawList* list = ImGui::GetWindowDrawList();
  list->AddRectFilled(ImVec2(0, 0), ImVec2(width, height), IM_COL32(18, 20, 24, 255));
  for (float x = -height; x < width; x += 13.0f) {
    list->AddLine(ImVec2(x, height), ImVec2(x + height, 0), IM_COL32(120, 140, 160, 60), 1.0f);
  }
  list->AddText(ImVec2(12, 12), IM_COL32(200, 210, 220, 255), "BACKDROP 72.5 C");
  ImGui::End();

  ImGui::SetNextWindowPos(ImVec2(60, 80));
  ImGui::SetNextWindowSize(ImVec2(300, 160));
  ImGui::SetNextWindowBgAlpha(0.8f);
  ImGui::Begin("reading", nullptr, ImGuiWindowFlags_NoDecoration);
  const std::string text = format("CPU {}.{} C{}", 60 + frame % 30, frame % 10,
                                  std::string(static_cast<std::size_t>(frame % 4), '!'));
  ImGui::TextColored(ImVec4(1.0f, 0.5f + 0.05f * static_cast<float>(frame % 10), 0.2f, 1.0f), "%s",
                     text.c_str());
  ImGui::GetWindowDrawList()->AddCircleFilled(
      ImVec2(200.0f + static_cast<float>(frame % 7), 160.0f), 20.5f, IM_COL32(255, 64, 0, 200));
  ImGui::End();

  ImGui::SetNextWindowPos(ImVec2(250, 200));
  ImGui::SetNextWindowSize(ImVec2(200, 100));
  ImGui::Begin("graph", nullptr, ImGuiWindowFlags_NoDecoration);
  ImVec2 points[40];
  for (int i = 0; i < 40; ++i) {
    const float phase = static_cast<float>(i + frame) * 0.4f;
    points[i] = ImVec2(255.0f + 4.8f * static_cast<float>(i), 250.0f + 35.0f * std::sin(phase));
  }
  ImGui::GetWindowDrawList()->AddPolyline(points, 40, IM_COL32(80, 220, 255, 255), 0, 1.75f);
  ImGui::End();

  // Over part of the graph: what lies below it changes, it does not.
  ImGui::SetNextWindowPos(ImVec2(380, 230));
  ImGui::SetNextWindowSize(ImVec2(90, 60));
  ImGui::SetNextWindowBgAlpha(0.5f);
  ImGui::Begin("veil", nullptr, ImGuiWindowFlags_NoDecoration);
  ImGui::TextUnformatted("VEIL");
  ImGui::End();

  ImGui::SetNextWindowPos(ImVec2(20, 250));
  ImGui::SetNextWindowSize(ImVec2(150, 60));
  ImGui::Begin("list", nullptr, ImGuiWindowFlags_NoDecoration);
  ImGui::SetScrollY(static_cast<float>(frame % 5) * 3.5f);
  for (int i = 0; i < 12; ++i) ImGui::Text("event %d", frame + i);
  ImGui::End();
}

class CaptureApp final : public WindowApp {
 public:
  // The capture lands in `shot`, which outlives the window's application.
  explicit CaptureApp(std::optional<RgbaImage>& out) : shot(out) {}

  void frame(WindowContext& w) override {
    ++frames;
    w.request_repaint();
    if (w.screenshot()) {
      shot = *w.screenshot();
      w.commands().close();
      return;
    }
    if (frames > kFrameLimit) {
      w.commands().close();
      return;
    }
    // The scene of the capture frame is drawn once more while the capture waits: the
    // image shows the frame that asked for it.
    draw_scene(w, std::min(frames, kCaptureFrame));
    if (frames == kCaptureFrame) w.commands().screenshot();
  }

  int frames = 0;
  std::optional<RgbaImage>& shot;
};

std::optional<RgbaImage> capture(bool keep_backdrop, bool keep_last_frame) {
  WindowOptions options;
  options.title = "Corvane — kept images test";
  options.app_name = "CorvaneBackdropTest";
  options.inner_size = {480.0f, 320.0f};
  options.decorations = false;
  options.keep_backdrop = keep_backdrop;
  options.keep_last_frame = keep_last_frame;
  std::optional<RgbaImage> shot;
  const Status run =
      run_window(options, [&](WindowContext&) { return std::make_unique<CaptureApp>(shot); });
  EXPECT_TRUE(run.ok()) << run.error();
  return shot;
}

TEST(KeptImages, AFrameRenderedOverTheKeptImagesHasThePixelsOfAFullRender) {
  const std::optional<RgbaImage> full = capture(false, false);
  ASSERT_TRUE(full.has_value());
  ASSERT_GT(full->width, 0u);
  // Not a blank image: the backdrop, its lines, the panels and their texts are all there.
  std::size_t unlike_first = 0;
  for (std::size_t i = 4; i < full->pixels.size(); i += 4) {
    if (!std::equal(full->pixels.begin() + i, full->pixels.begin() + i + 3, full->pixels.begin())) {
      ++unlike_first;
    }
  }
  EXPECT_GT(unlike_first, 5000u);
  // Both images, and each on its own.
  const struct {
    bool keep_backdrop;
    bool keep_last_frame;
  } cases[] = {{true, true}, {true, false}, {false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(format("backdrop {}, last frame {}", c.keep_backdrop, c.keep_last_frame));
    const std::optional<RgbaImage> kept = capture(c.keep_backdrop, c.keep_last_frame);
    ASSERT_TRUE(kept.has_value());
    ASSERT_EQ(full->width, kept->width);
    ASSERT_EQ(full->height, kept->height);
    std::size_t differing = 0;
    for (std::size_t i = 0; i < full->pixels.size(); ++i) {
      if (full->pixels[i] != kept->pixels[i]) ++differing;
    }
    EXPECT_EQ(differing, 0u);
  }
}

}  // namespace
}  // namespace corvane

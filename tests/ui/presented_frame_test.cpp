/*
 * Tests PresentedFrame, which compares each frame's ImDrawData with the last one it let through
 * and answers whether it must be presented; forget clears that record so the next frame is
 * presented anyway. Scene holds the inputs of draw_scene, each field changing something in the
 * draw data. Each test settles the layout in an ImGuiHarness, records a first frame, then checks
 * that redrawing the same scene is skipped, that any change is presented once and then skipped,
 * and that frames carrying a draw callback are presented every time.
 */
#include "ui/render/presented_frame.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <string>

#include "support/imgui_harness.h"

namespace corvane {
namespace {

using test::ImGuiHarness;

// What a frame of the test shows; each field changes some pixels.
struct Scene {
  std::string text = "CPU 72.5 C";
  ImU32 color = IM_COL32(200, 40, 40, 255);
  float box_x = 10.0f;
  bool second_window = false;
  ImTextureID texture = nullptr;  // the font atlas's
  bool clipped = false;
};

void draw_scene(const Scene& s) {
  ImGui::SetNextWindowPos(ImVec2(20, 20));
  ImGui::SetNextWindowSize(ImVec2(300, 200));
  ImGui::Begin("panel", nullptr, ImGuiWindowFlags_NoDecoration);
  ImGui::TextUnformatted(s.text.c_str());
  ImDrawList* list = ImGui::GetWindowDrawList();
  // The pushed clip rectangle starts a draw command with different clip bounds while the box's
  // vertices stay the same.
  if (s.clipped) list->PushClipRect(ImVec2(20, 20), ImVec2(200, 100), true);
  list->AddRectFilled(ImVec2(s.box_x, 60), ImVec2(s.box_x + 40, 90), s.color);
  if (s.texture != nullptr) list->AddImage(s.texture, ImVec2(60, 120), ImVec2(80, 140));
  if (s.clipped) list->PopClipRect();
  ImGui::End();
  if (s.second_window) {
    ImGui::SetNextWindowPos(ImVec2(400, 20));
    ImGui::Begin("second", nullptr, ImGuiWindowFlags_NoDecoration);
    ImGui::TextUnformatted("GPU");
    ImGui::End();
  }
}

// Frames of `scene` until the layout and the fonts have settled.
const ImDrawData& settled(ImGuiHarness& ui, const Scene& scene) {
  ui.settle([&](WindowContext&) { draw_scene(scene); });
  // The draw data returned is that of the last of these frames.
  ui.frames(2, [&](WindowContext&) { draw_scene(scene); });
  return ui.draw_data();
}

TEST(PresentedFrame, TheSameFrameAgainIsNotPresentedUntilTheScreenIsLost) {
  ImGuiHarness ui;
  PresentedFrame presented;
  const Scene scene;
  // Nothing has been presented yet, so the first frame always needs presenting.
  EXPECT_TRUE(presented.needs_present(settled(ui, scene)));
  for (int i = 0; i < 3; ++i) {
    ui.frame([&](WindowContext&) { draw_scene(scene); });
    EXPECT_FALSE(presented.needs_present(ui.draw_data())) << "frame " << i;
  }
  presented.forget();
  EXPECT_TRUE(presented.needs_present(ui.draw_data()));
  // Asking again with unchanged draw data returns false: the first call recorded the frame.
  EXPECT_FALSE(presented.needs_present(ui.draw_data()));
}

TEST(PresentedFrame, AnyChangeOfPixelsIsPresentedOnce) {
  struct Case {
    const char* name;
    void (*change)(Scene&, ImGuiHarness&);
  };
  const Case cases[] = {
      {"text", [](Scene& s, ImGuiHarness&) { s.text = "CPU 72.6 C"; }},
      {"colour", [](Scene& s, ImGuiHarness&) { s.color = IM_COL32(200, 40, 41, 255); }},
      {"position", [](Scene& s, ImGuiHarness&) { s.box_x = 10.5f; }},
      {"another draw list", [](Scene& s, ImGuiHarness&) { s.second_window = true; }},
      {"clip rectangle", [](Scene& s, ImGuiHarness&) { s.clipped = true; }},
      {"texture", [](Scene& s, ImGuiHarness&) { s.texture = reinterpret_cast<ImTextureID>(7); }},
      {"window size",
       [](Scene&, ImGuiHarness& ui) { ui.next_input().framebuffer_width = 1000.0f; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImGuiHarness ui;
    PresentedFrame presented;
    Scene scene;
    // Records the baseline frame; its result is not what this case checks.
    presented.needs_present(settled(ui, scene));
    c.change(scene, ui);
    EXPECT_TRUE(presented.needs_present(settled(ui, scene)));
    ui.frame([&](WindowContext&) { draw_scene(scene); });
    EXPECT_FALSE(presented.needs_present(ui.draw_data()));
  }
}

TEST(PresentedFrame, AFrameWithADrawCallbackIsAlwaysPresented) {
  ImGuiHarness ui;
  PresentedFrame presented;
  const auto draw = [](WindowContext&) {
    draw_scene(Scene{});
    // A no-op callback; its presence alone makes needs_present return true on every frame.
    ImGui::GetForegroundDrawList()->AddCallback([](const ImDrawList*, const ImDrawCmd*) {},
                                                nullptr);
  };
  ui.settle(draw);
  for (int i = 0; i < 3; ++i) {
    ui.frame(draw);
    EXPECT_TRUE(presented.needs_present(ui.draw_data())) << "frame " << i;
  }
}

}  // namespace
}  // namespace corvane

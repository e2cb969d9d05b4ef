/*
 * Feeds successive frames of a three-window ImGui scene to BackdropCache::plan and checks the
 * returned plan: how many leading draw lists it keeps, and whether it asks for the kept image to
 * be rendered again. Each fixture frame draws through the harness, asserts the backdrop list comes
 * first, and then plans. The cache carries state from one call to the next, so each expected value
 * depends on the frames before it. A list is expected to be kept only once it matches the previous
 * frame. It is rendered on the first frame that keeps it and copied after that.
 */
#include "ui/render/backdrop_cache.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <string>

#include "support/imgui_harness.h"

namespace corvane {
namespace {

using test::ImGuiHarness;

// Three windows drawn in this order: a backdrop, a panel with a changing reading, a strip.
struct Scene {
  // The backdrop's fill colour; changing one channel is enough to make its list differ from the
  // previous frame's.
  ImU32 backdrop = IM_COL32(20, 22, 25, 255);
  std::string reading = "72.5 C";
  std::string strip = "POLL 1000 MS";
  // When set, the backdrop's list gets an empty draw callback, which the last test expects to
  // block keeping.
  bool callback_in_backdrop = false;
};

// Position and size are set before every Begin, so a window's vertices change only when its
// content changes.
void window(const char* name, float x, float y) {
  ImGui::SetNextWindowPos(ImVec2(x, y));
  ImGui::SetNextWindowSize(ImVec2(300, 200));
  ImGui::Begin(name, nullptr, ImGuiWindowFlags_NoDecoration);
}

void draw_scene(const Scene& s) {
  window("backdrop", 0, 0);
  ImGui::GetWindowDrawList()->AddRectFilled(ImVec2(0, 0), ImVec2(300, 200), s.backdrop);
  if (s.callback_in_backdrop) {
    ImGui::GetWindowDrawList()->AddCallback([](const ImDrawList*, const ImDrawCmd*) {}, nullptr);
  }
  ImGui::End();
  window("reading", 320, 0);
  ImGui::TextUnformatted(s.reading.c_str());
  ImGui::End();
  window("strip", 640, 0);
  ImGui::TextUnformatted(s.strip.c_str());
  ImGui::End();
}

class BackdropCacheTest : public ::testing::Test {
 protected:
  // One frame of `scene` (after the fonts and layout settled on the first), planned.
  BackdropPlan frame(const Scene& scene) {
    // The settle pass runs once, before the first planned frame, so fonts and layout do not differ
    // between the frames being compared.
    if (!settled_) {
      ui_.settle([&](WindowContext&) { draw_scene(scene); });
      settled_ = true;
    }
    ui_.frame([&](WindowContext&) { draw_scene(scene); });
    // plan counts matching lists from index 0, so the backdrop must be the first list.
    EXPECT_EQ(ui_.draw_data().CmdListsCount, 3);
    EXPECT_STREQ(ui_.draw_data().CmdLists[0]->_OwnerName, "backdrop");
    return cache_.plan(ui_.draw_data());
  }

  ImGuiHarness ui_;
  BackdropCache cache_;
  bool settled_ = false;
};

void expect_plan(const BackdropPlan& plan, int cached_lists, bool rebuild) {
  EXPECT_EQ(plan.cached_lists, cached_lists);
  EXPECT_EQ(plan.rebuild, rebuild);
}

TEST_F(BackdropCacheTest, KeepsTheLeadingListsThatStayedTheSameAndReusesTheirImage) {
  Scene scene;
  expect_plan(frame(scene), 0, false);  // nothing to compare with yet
  // The reading changes on every frame here, so only the backdrop can match: 1 list is kept.
  scene.reading = "72.6 C";
  expect_plan(frame(scene), 1, true);  // the backdrop stayed: its image is rendered
  scene.reading = "72.7 C";
  expect_plan(frame(scene), 1, false);  // and copied from then on
  // Counting stops at the reading, the first list that differs, so the strip's change leaves the
  // count at 1.
  scene.strip = "POLL 500 MS";
  expect_plan(frame(scene), 1, false);
}

TEST_F(BackdropCacheTest, AChangedBackdropIsRenderedAgainOnceItStaysTheSame) {
  Scene scene;
  frame(scene);
  scene.reading = "72.6 C";
  expect_plan(frame(scene), 1, true);
  // One colour channel changes, so nothing is kept for this frame; the frame after keeps and
  // renders it, and the one after copies it.
  scene.backdrop = IM_COL32(20, 22, 26, 255);
  scene.reading = "72.7 C";
  expect_plan(frame(scene), 0, false);  // the image no longer matches: all lists render
  scene.reading = "72.8 C";
  expect_plan(frame(scene), 1, true);
  expect_plan(frame(scene), 1, false);
}

TEST_F(BackdropCacheTest, AnUnchangedFrameKeepsAllItsLists) {
  const Scene scene;
  frame(scene);
  // All three lists match the previous frame: all 3 are kept, rendered once, then copied.
  expect_plan(frame(scene), 3, true);
  expect_plan(frame(scene), 3, false);
}

TEST_F(BackdropCacheTest, ALostImageOrANewWindowSizeRendersTheImageAgain) {
  Scene scene;
  frame(scene);
  frame(scene);
  // The lists still match, but the image is gone, so rebuild is true again with 3 kept.
  cache_.forget();
  expect_plan(frame(scene), 3, true);
  // A new framebuffer width drops every kept list for one frame; the next frame keeps all 3 and
  // renders them.
  ui_.next_input().framebuffer_width = 1000.0f;
  expect_plan(frame(scene), 0, false);
  expect_plan(frame(scene), 3, true);
}

TEST_F(BackdropCacheTest, AListWithADrawCallbackIsNeverKept) {
  Scene scene;
  scene.callback_in_backdrop = true;
  // The first list is never kept, so no list after it is counted either: 0 on every frame.
  for (int i = 0; i < 3; ++i) expect_plan(frame(scene), 0, false);
}

}  // namespace
}  // namespace corvane

// The whole window a second later, drawn by the window's frame plan on the software
// canvas: rendering only the damaged rectangles over the last frame gives every pixel a
// full render gives, on every page, and leaves most of the window alone.

#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "support/full_snapshot.h"
#include "support/headless_window.h"
#include "support/software_canvas.h"
#include "support/software_raster.h"
#include "ui/page.h"
#include "ui/render/draw_data_bytes.h"
#include "ui/render/frame_plan.h"

namespace corvane {
namespace {

using test::CanvasStep;
using test::HeadlessWindow;
using test::SoftwareCanvas;

constexpr ImU32 kClear = IM_COL32(17, 18, 20, 255);

std::vector<std::byte> list_bytes(const ImDrawData& data, int i) {
  std::vector<std::byte> bytes;
  append_list_bytes(*data.CmdLists[i], bytes);
  return bytes;
}

// One frame of `page` drawn by `plan` as the window draws it; the frame's draw data.
ImDrawData* draw(HeadlessWindow& window, Page page, FramePlan& plan, SoftwareCanvas& canvas) {
  ImDrawData* data = window.frame(page);
  const PixelRect frame = framebuffer_rect(*data);
  canvas.start_frame(frame.x1, frame.y1);
  plan.draw(*data, {frame.x1, frame.y1, true, false}, canvas);
  return data;
}

bool drawn_whole(const SoftwareCanvas& canvas) {
  return canvas.steps_of(CanvasStep::Kind::CopyToWindow).empty() ||
         canvas.steps_of(CanvasStep::Kind::CopyToWindow).front().image != KeptImage::LastFrame;
}

class FrameDamageWindow : public ::testing::TestWithParam<int> {};

TEST_P(FrameDamageWindow, RenderingTheDamageOverTheLastFrameGivesTheFullFrame) {
  const auto page = static_cast<Page>(GetParam());
  HeadlessWindow window;
  const ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
  FramePlan plan({});
  SoftwareCanvas canvas(&atlas, kClear);
  // The first frame is drawn whole; the frames after it keep the backdrop (the first
  // list) as an image, once it stayed the same.
  const ImDrawData* first = draw(window, page, plan, canvas);
  ASSERT_GT(first->CmdListsCount, 1);
  EXPECT_TRUE(drawn_whole(canvas));
  const ImDrawData* settled = first;
  for (int i = 0; i < 8; ++i) settled = draw(window, page, plan, canvas);
  const std::vector<std::byte> backdrop = list_bytes(*settled, 0);
  test::advance_one_second(window.status());
  draw(window, page, plan, canvas);

  test::advance_one_second(window.status());
  ImDrawData* after = draw(window, page, plan, canvas);
  ASSERT_EQ(list_bytes(*after, 0), backdrop);
  ASSERT_FALSE(drawn_whole(canvas));
  const std::vector<CanvasStep> clears = canvas.steps_of(CanvasStep::Kind::Clear);
  ASSERT_FALSE(clears.empty());

  const PixelRect frame = framebuffer_rect(*after);
  RgbaImage full = test::blank_image(*after, kClear);
  test::rasterize_onto(full, *after, atlas, 0, after->CmdListsCount, frame);
  const RgbaImage& shown = canvas.window();
  ASSERT_EQ(shown.pixels.size(), full.pixels.size());
  std::size_t differing = 0;
  for (std::size_t i = 0; i < full.pixels.size(); ++i) {
    if (full.pixels[i] != shown.pixels[i]) ++differing;
  }
  EXPECT_EQ(differing, 0u) << page_name(page);
  // A second's news redraws a part of the window, not all of it.
  long long damaged = 0;
  for (const CanvasStep& clear : clears) damaged += clear.rect.area();
  EXPECT_LT(damaged, frame.area() / 2) << page_name(page);
}

std::string case_name(const ::testing::TestParamInfo<int>& param_info) {
  std::string name(page_name(static_cast<Page>(param_info.param)));
  for (char& ch : name) {
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Pages, FrameDamageWindow, ::testing::Range(0, 5), case_name);

}  // namespace
}  // namespace corvane

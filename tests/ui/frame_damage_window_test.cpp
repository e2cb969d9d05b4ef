// The whole window a second later: rendering only the damaged rectangles over the last
// frame gives every pixel a full render gives, on every page, and leaves most of the
// window alone.

#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "support/full_snapshot.h"
#include "support/headless_window.h"
#include "support/software_raster.h"
#include "ui/render/draw_data_bytes.h"
#include "ui/render/frame_damage.h"
#include "ui/page.h"
#include "ui/render/scissor_cut.h"

namespace corvane {
namespace {

using test::HeadlessWindow;

constexpr ImU32 kClear = IM_COL32(17, 18, 20, 255);

std::vector<std::byte> list_bytes(const ImDrawData& data, int i) {
  std::vector<std::byte> bytes;
  append_list_bytes(*data.CmdLists[i], bytes);
  return bytes;
}

class FrameDamageWindow : public ::testing::TestWithParam<int> {};

TEST_P(FrameDamageWindow, RenderingTheDamageOverTheLastFrameGivesTheFullFrame) {
  const auto page = static_cast<Page>(GetParam());
  HeadlessWindow window;
  for (int i = 0; i < 8; ++i) window.frame(page);
  const ImFontAtlas& atlas = *ImGui::GetIO().Fonts;

  // The first list is the backdrop the window keeps as an image; the rest are tracked.
  const ImDrawData* before = window.frame(page);
  ASSERT_GT(before->CmdListsCount, 1);
  const PixelRect frame = framebuffer_rect(*before);
  RgbaImage shown = test::blank_image(*before, kClear);
  test::rasterize_onto(shown, *before, atlas, 0, before->CmdListsCount, frame);
  const std::vector<std::byte> backdrop = list_bytes(*before, 0);
  FrameDamage damage;
  ASSERT_TRUE(FrameDamage::covers_all(damage.update(*before, 1), *before));

  test::advance_one_second(window.status());
  ImDrawData* after = window.frame(page);
  ASSERT_EQ(list_bytes(*after, 0), backdrop);
  const FrameDamage::Rects rects = damage.update(*after, 1);
  ASSERT_FALSE(rects.empty());
  ASSERT_FALSE(FrameDamage::covers_all(rects, *after));

  // As the window does: the rectangles cleared, then every list cut to them in one pass.
  long long damaged = 0;
  for (const PixelRect& rect : rects) {
    damaged += rect.area();
    test::fill_rect(shown, rect, kClear);
  }
  ScissorCut cut;
  ASSERT_TRUE(cut.apply(*after, 0, rects));
  test::rasterize_onto(shown, *after, atlas, 0, after->CmdListsCount, frame);
  cut.restore(*after);

  RgbaImage full = test::blank_image(*after, kClear);
  test::rasterize_onto(full, *after, atlas, 0, after->CmdListsCount, frame);
  std::size_t differing = 0;
  for (std::size_t i = 0; i < full.pixels.size(); ++i) {
    if (full.pixels[i] != shown.pixels[i]) ++differing;
  }
  EXPECT_EQ(differing, 0u) << page_name(page);
  // A second's news redraws a part of the window, not all of it.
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

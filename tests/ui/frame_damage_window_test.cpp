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
#include "ui/draw_data_bytes.h"
#include "ui/frame_damage.h"
#include "ui/page.h"
#include "ui/scissor_cut.h"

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
  RgbaImage under = test::blank_image(*before, kClear);
  test::rasterize_onto(under, *before, atlas, 0, 1, frame);
  const std::vector<std::byte> backdrop = list_bytes(*before, 0);
  RgbaImage shown = under;
  test::rasterize_onto(shown, *before, atlas, 1, before->CmdListsCount, frame);
  FrameDamage damage;
  ASSERT_TRUE(FrameDamage::covers_all(damage.update(*before, 1), *before));

  test::advance_one_second(window.status());
  ImDrawData* after = const_cast<ImDrawData*>(window.frame(page));
  ASSERT_EQ(list_bytes(*after, 0), backdrop);
  const FrameDamage::Rects rects = damage.update(*after, 1);
  ASSERT_FALSE(rects.empty());
  ASSERT_FALSE(FrameDamage::covers_all(rects, *after));

  ScissorCut cut;
  long long damaged = 0;
  for (const PixelRect& rect : rects) {
    damaged += rect.area();
    // What lies under the lists, then the lists cut to the rectangle.
    for (int y = rect.y0; y < rect.y1; ++y) {
      const std::size_t row = (static_cast<std::size_t>(y) * under.width + rect.x0) * 4;
      std::copy_n(under.pixels.begin() + static_cast<std::ptrdiff_t>(row), (rect.x1 - rect.x0) * 4,
                  shown.pixels.begin() + static_cast<std::ptrdiff_t>(row));
    }
    ASSERT_TRUE(cut.apply(*after, 1, rect));
    test::rasterize_onto(shown, *after, atlas, 1, after->CmdListsCount, frame);
    cut.restore(*after);
  }

  RgbaImage full = under;
  test::rasterize_onto(full, *after, atlas, 1, after->CmdListsCount, frame);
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

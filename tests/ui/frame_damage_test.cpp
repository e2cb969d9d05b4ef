/*
 * Tests FrameDamage, which compares each frame's draw data with the one before and returns the
 * pixel rectangles that must be redrawn. Each comparison takes a frame built from quads by
 * HandFrame and the index of the first list. The first frame, or one where geometry, display or
 * the first list changed, damages the whole framebuffer; an identical frame damages nothing, and a
 * local change damages only where it reaches, merged into at most kMaxRects disjoint rectangles.
 * Also tests renderer_scissor against the OpenGL 3 renderer's scissor arithmetic, and ScissorCut,
 * which splits each command into one copy per damaged rectangle it reaches and restores the lists
 * afterwards.
 */
#include "ui/render/frame_damage.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <cctype>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "support/hand_frame.h"
#include "ui/render/scissor_cut.h"

namespace corvane {
namespace {

using test::HandFrame;
using test::ListQuads;
using test::Quad;

// Truncates the float corners to ints, which is exact for the whole-number quads used here.
PixelRect area(const Quad& q) {
  return {static_cast<int>(q.x0), static_cast<int>(q.y0), static_cast<int>(q.x1),
          static_cast<int>(q.y1)};
}

// Tests each pixel as a 1×1 rectangle, so the union of several rectangles can cover r even though
// none covers it alone.
bool covered(const FrameDamage::Rects& rects, const PixelRect& r) {
  // Every pixel of r lies in one of the rectangles.
  for (int y = r.y0; y < r.y1; ++y) {
    for (int x = r.x0; x < r.x1; ++x) {
      bool in = false;
      for (const PixelRect& d : rects) in = in || !d.intersect({x, y, x + 1, y + 1}).empty();
      if (!in) return false;
    }
  }
  return true;
}

// True when any rectangle overlaps r by at least one pixel.
bool touched(const FrameDamage::Rects& rects, const PixelRect& r) {
  for (const PixelRect& d : rects) {
    if (!d.intersect(r).empty()) return true;
  }
  return false;
}

// Far apart: each in tiles of its own.
const Quad kFirst{20, 20, 60, 40};
const Quad kSecond{300, 200, 340, 240};
const Quad kOther{200, 20, 240, 40, IM_COL32(40, 200, 40, 255)};

// Two lists: the first holds kFirst then kSecond, the second holds kOther.
std::vector<ListQuads> base_scene() { return {{kFirst, kSecond}, {kOther}}; }

TEST(FrameDamage, TheFirstFrameIsWholeAndAnUnchangedFrameHasNone) {
  FrameDamage damage;
  HandFrame frame(base_scene());
  // The first update has nothing to compare with, so it covers the whole framebuffer; an identical
  // frame after it yields no rectangles.
  const FrameDamage::Rects first = damage.update(frame.data(), 0);
  EXPECT_TRUE(FrameDamage::covers_all(first, frame.data()));
  HandFrame again(base_scene());
  EXPECT_TRUE(damage.update(again.data(), 0).empty());
}

// One parametrised change: its name, the next frame's lists, the areas that must be fully damaged,
// and the areas no rectangle may touch.
struct ChangeCase {
  std::string name;
  std::vector<ListQuads> next;
  std::vector<PixelRect> must_cover;
  std::vector<PixelRect> must_spare;
};

class FrameDamageChange : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(FrameDamageChange, DamagesWhereTheChangeReachesAndSparesTheRest) {
  const ChangeCase& c = GetParam();
  FrameDamage damage;
  HandFrame before(base_scene());
  damage.update(before.data(), 0);
  HandFrame after(c.next);
  const FrameDamage::Rects rects = damage.update(after.data(), 0);
  // A local change never falls back to the whole frame.
  EXPECT_FALSE(FrameDamage::covers_all(rects, after.data()));
  for (const PixelRect& r : c.must_cover) EXPECT_TRUE(covered(rects, r)) << r.x0 << "," << r.y0;
  for (const PixelRect& r : c.must_spare) EXPECT_FALSE(touched(rects, r)) << r.x0 << "," << r.y0;
}

Quad with_colour(Quad q, ImU32 c) {
  q.colour = c;
  return q;
}
Quad moved(Quad q, float dx, float dy) {
  q.x0 += dx;
  q.x1 += dx;
  q.y0 += dy;
  q.y1 += dy;
  return q;
}
Quad clipped(Quad q, ImVec4 clip) {
  q.clip = clip;
  return q;
}
Quad textured(Quad q) {
  // Texture id 7 differs from the quads' own texture, so only the texture changes.
  q.texture = reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(7));
  return q;
}

// Test-name suffixes must be alphanumeric or '_', so "sub-pixel move" becomes "sub_pixel_move".
std::string case_name(const ::testing::TestParamInfo<ChangeCase>& param_info) {
  std::string name = param_info.param.name;
  for (char& ch : name) {
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return name;
}

const Quad kInserted{20, 250, 60, 270};
// Half-transparent blue over kFirst's lower right; the two overlap at {40, 30, 60, 40}.
const Quad kOverlap{40, 30, 80, 50, IM_COL32(0, 0, 255, 128)};

INSTANTIATE_TEST_SUITE_P(
    Changes, FrameDamageChange,
    ::testing::Values(
        ChangeCase{"colour",
                   {{with_colour(kFirst, IM_COL32(0, 0, 0, 255)), kSecond}, {kOther}},
                   {area(kFirst)},
                   {area(kSecond), area(kOther)}},
        ChangeCase{"moved",
                   {{moved(kFirst, 80, 100), kSecond}, {kOther}},
                   {area(kFirst), area(moved(kFirst, 80, 100))},
                   {area(kSecond), area(kOther)}},
        // The quads after an insertion keep their pixels though their indices shifted.
        ChangeCase{"inserted before others",
                   {{kInserted, kFirst, kSecond}, {kOther}},
                   {area(kInserted)},
                   {area(kFirst), area(kSecond), area(kOther)}},
        ChangeCase{"removed", {{kSecond}, {kOther}}, {area(kFirst)}, {area(kSecond), area(kOther)}},
        ChangeCase{"clip rectangle",
                   {{clipped(kFirst, ImVec4(0, 0, 45, 300)), kSecond}, {kOther}},
                   {area(kFirst)},
                   {area(kSecond), area(kOther)}},
        ChangeCase{"texture",
                   {{textured(kFirst), kSecond}, {kOther}},
                   {area(kFirst)},
                   {area(kSecond), area(kOther)}},
        ChangeCase{"moved to another list",
                   {{kSecond}, {kFirst, kOther}},
                   {},
                   {area(kSecond), area(kOther)}},
        ChangeCase{"sub-pixel move",
                   {{moved(kFirst, 0.25f, 0.0f), kSecond}, {kOther}},
                   {area(kFirst)},
                   {area(kSecond), area(kOther)}}),
    case_name);

TEST(FrameDamage, TwoOverlappingShapesSwappedDamageTheirOverlap) {
  FrameDamage damage;
  HandFrame before({{kFirst, kOverlap, kSecond}});
  damage.update(before.data(), 0);
  HandFrame after({{kOverlap, kFirst, kSecond}});
  const FrameDamage::Rects rects = damage.update(after.data(), 0);
  // Swapping the draw order changes how the overlap blends, so {40, 30, 60, 40} must be redrawn
  // even though each shape is unchanged.
  EXPECT_TRUE(covered(rects, area(kFirst).intersect(area(kOverlap))));
  EXPECT_FALSE(touched(rects, area(kSecond)));
}

// Each case changes something that shifts what lies beneath or makes the geometry unreliable. The
// answer must then be the single framebuffer rectangle DisplaySize × FramebufferScale, which is
// {0, 0, 800, 600} for the doubled scale of a 400 × 300 frame.
TEST(FrameDamage, TheWholeFrameWhenWhatLiesBelowOrTheGeometryMayHaveChanged) {
  struct Case {
    const char* name;
    std::function<void(FrameDamage&, HandFrame&, int&)> change;
  };
  const std::vector<Case> cases = {
      {"forgotten", [](FrameDamage& d, HandFrame&, int&) { d.forget(); }},
      {"another first list", [](FrameDamage&, HandFrame&, int& first) { first = 1; }},
      {"display offset",
       [](FrameDamage&, HandFrame& f, int&) { f.data().DisplayPos = ImVec2(10.0f, 0.0f); }},
      {"display scaled",
       [](FrameDamage&, HandFrame& f, int&) { f.data().FramebufferScale = ImVec2(2.0f, 2.0f); }},
      {"draw callback",
       [](FrameDamage&, HandFrame& f, int&) {
         ImDrawCmd cmd;
         cmd.UserCallback = [](const ImDrawList*, const ImDrawCmd*) {};
         f.list(1).CmdBuffer.push_back(cmd);
       }},
      {"index out of range",
       [](FrameDamage&, HandFrame& f, int&) { f.list(0).IdxBuffer[3] = 60000; }},
      {"command beyond the indices",
       [](FrameDamage&, HandFrame& f, int&) { f.list(0).CmdBuffer.back().ElemCount += 300; }},
  };
  for (const Case& c : cases) {
    FrameDamage damage;
    HandFrame before(base_scene());
    damage.update(before.data(), 0);
    HandFrame after(base_scene());
    int first = 0;
    c.change(damage, after, first);
    const FrameDamage::Rects& rects = damage.update(after.data(), first);
    ASSERT_EQ(rects.size(), 1u) << c.name;
    EXPECT_EQ(
        rects.front(),
        (PixelRect{0, 0,
                   static_cast<int>(after.data().DisplaySize.x * after.data().FramebufferScale.x),
                   static_cast<int>(after.data().DisplaySize.y * after.data().FramebufferScale.y)}))
        << c.name;
  }
  // Another size.
  FrameDamage damage;
  HandFrame before(base_scene());
  damage.update(before.data(), 0);
  // A 500 × 300 display after a 400 × 300 one must also be covered in full.
  HandFrame larger(base_scene(), ImVec2(500.0f, 300.0f));
  EXPECT_TRUE(FrameDamage::covers_all(damage.update(larger.data(), 0), larger.data()));
}

TEST(FrameDamage, ScatteredChangesGatherIntoFewRectanglesThatDoNotOverlap) {
  auto scene = [](ImU32 colour) {
    ListQuads quads;
    for (int i = 0; i < 40; ++i) {
      // Forty 6 × 6 quads scattered over the frame: i = 1 lands at (53, 97) and i = 2 at (106,
      // 194). Only the colour changes between the two frames.
      const float x = static_cast<float>((i * 53) % 380);
      const float y = static_cast<float>((i * 97) % 280);
      quads.push_back(Quad{x, y, x + 6, y + 6, colour});
    }
    return quads;
  };
  FrameDamage damage;
  HandFrame before({scene(IM_COL32(10, 10, 10, 255))});
  damage.update(before.data(), 0);
  HandFrame after({scene(IM_COL32(250, 10, 10, 255))});
  const FrameDamage::Rects rects = damage.update(after.data(), 0);
  ASSERT_FALSE(rects.empty());
  EXPECT_LE(rects.size(), FrameDamage::kMaxRects);
  for (std::size_t a = 0; a < rects.size(); ++a) {
    for (std::size_t b = a + 1; b < rects.size(); ++b) {
      EXPECT_TRUE(rects[a].intersect(rects[b]).empty()) << a << " and " << b;
    }
  }
  // scene(0) has the same geometry, so every recoloured quad must lie inside the damage.
  for (const Quad& q : scene(0)) EXPECT_TRUE(covered(rects, area(q)));
}

// The scissor boxes the OpenGL 3 renderer sets: truncated, the height measured from the
// bottom row, not the rounded-out clip rectangle.
TEST(RendererScissor, FollowsTheRenderersArithmetic) {
  struct Case {
    ImVec4 clip;
    PixelRect expected;
  };
  // Worked case: x0 = int(0.7) = 0 and width int(10.2 - 0.7) = 9 give x1 = 9. From a bottom row of
  // int(300 - 20.7) = 279 and a height of int(10.5) = 10, the top is 300 - 279 - 10 = 11. Zero or
  // negative widths give an empty box.
  const Case cases[] = {
      {ImVec4(0, 0, 400, 300), {0, 0, 400, 300}},
      {ImVec4(10, 20, 50, 60), {10, 20, 50, 60}},
      {ImVec4(0.7f, 10.2f, 10.2f, 20.7f), {0, 11, 9, 21}},
      {ImVec4(-20, -10, 30, 40), {-20, -10, 30, 40}},
      {ImVec4(50, 50, 50, 80), {}},
      {ImVec4(60, 50, 50, 80), {}},
  };
  // A frame holding one empty list supplies the framebuffer size for the scissor computation.
  HandFrame frame(std::vector<ListQuads>{ListQuads{}});
  for (const Case& c : cases) {
    ImDrawCmd cmd;
    cmd.ClipRect = c.clip;
    const PixelRect box = renderer_scissor(frame.data(), cmd);
    if (c.expected.empty()) {
      EXPECT_TRUE(box.empty()) << c.clip.x;
    } else {
      EXPECT_EQ(box, c.expected) << c.clip.x << "," << c.clip.y;
    }
  }
}

TEST(ScissorCut, CutsEachCommandExactlyToEachRectangleItReachesAndPutsThemBack) {
  HandFrame frame({{clipped(kFirst, ImVec4(0.7f, 10.2f, 100.2f, 90.7f)),
                    clipped(kSecond, ImVec4(250, 150, 400, 300))},
                   {kOther}});
  std::vector<std::vector<ImDrawCmd>> original(2);
  for (int l = 0; l < 2; ++l) {
    for (const ImDrawCmd& cmd : frame.list(l).CmdBuffer) original[l].push_back(cmd);
  }
  // The first reaches only the first rectangle, the second only the second, the third
  // (whole-frame clip) both.
  const std::vector<PixelRect> rects = {{5, 16, 64, 48}, {260, 16, 330, 220}};
  ScissorCut cut;
  ASSERT_TRUE(cut.apply(frame.data(), 0, rects));
  std::vector<PixelRect> expected_boxes;
  for (int l = 0; l < 2; ++l) {
    expected_boxes.clear();
    for (const ImDrawCmd& cmd : original[l]) {
      for (const PixelRect& rect : rects) {
        // The expected commands are, in order, each original command once per rectangle its
        // scissor meets, boxed to the intersection.
        const PixelRect box = renderer_scissor(frame.data(), cmd).intersect(rect);
        if (!box.empty()) expected_boxes.push_back(box);
      }
    }
    const ImVector<ImDrawCmd>& cmds = frame.list(l).CmdBuffer;
    ASSERT_EQ(static_cast<std::size_t>(cmds.Size), expected_boxes.size()) << "list " << l;
    for (int i = 0; i < cmds.Size; ++i) {
      EXPECT_EQ(renderer_scissor(frame.data(), cmds[i]), expected_boxes[i]) << l << ":" << i;
    }
  }
  // List 0 keeps two commands, one per quad, each reaching one rectangle; list 1's single command
  // becomes two.
  EXPECT_EQ(frame.list(0).CmdBuffer.Size, 2);
  EXPECT_EQ(frame.list(1).CmdBuffer.Size, 2);

  cut.restore(frame.data());
  for (int l = 0; l < 2; ++l) {
    const ImVector<ImDrawCmd>& cmds = frame.list(l).CmdBuffer;
    ASSERT_EQ(static_cast<std::size_t>(cmds.Size), original[l].size());
    for (int i = 0; i < cmds.Size; ++i) {
      // restore must bring back every command byte for byte, not just the clip rectangles.
      EXPECT_EQ(std::memcmp(&cmds[i], &original[l][static_cast<std::size_t>(i)], sizeof(ImDrawCmd)),
                0);
    }
  }
  // A scaled display is never cut, nor lists with a draw callback.
  frame.data().FramebufferScale = ImVec2(2.0f, 2.0f);
  // apply refuses when the framebuffer is scaled or any list holds a draw callback; after a
  // refusal list 0 is left with its original commands.
  EXPECT_FALSE(cut.apply(frame.data(), 0, rects));
  frame.data().FramebufferScale = ImVec2(1.0f, 1.0f);
  ImDrawCmd callback;
  callback.UserCallback = [](const ImDrawList*, const ImDrawCmd*) {};
  frame.list(1).CmdBuffer.push_back(callback);
  EXPECT_FALSE(cut.apply(frame.data(), 0, rects));
  EXPECT_EQ(frame.list(0).CmdBuffer.Size, static_cast<int>(original[0].size()));
}

}  // namespace
}  // namespace corvane

#include "ui/render/frame_plan.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/hand_frame.h"
#include "support/software_canvas.h"

namespace corvane {
namespace {

using test::CanvasStep;
using test::HandFrame;
using test::ListQuads;
using test::Quad;
using test::SoftwareCanvas;
using Kind = CanvasStep::Kind;

constexpr int kWidth = static_cast<int>(test::kHandFrameWidth);
constexpr int kHeight = static_cast<int>(test::kHandFrameHeight);
constexpr PixelRect kAll{0, 0, kWidth, kHeight};

// A backdrop over the whole frame, and two panels far apart, each clipped to itself as a
// Dear ImGui window is: a reading at the top left and a graph at the bottom right.
const ImVec4 kReadingClip(10, 10, 110, 60);
const ImVec4 kGraphClip(250, 180, 390, 290);

std::vector<ListQuads> scene(ImU32 reading, ImU32 graph) {
  const Quad backdrop{0, 0, 400, 300, IM_COL32(20, 22, 25, 255)};
  const Quad panel{10, 10, 110, 60, IM_COL32(40, 40, 40, 255), kReadingClip};
  const Quad value{20, 20, 60, 40, reading, kReadingClip};
  const Quad plot{250, 180, 390, 290, IM_COL32(30, 30, 30, 255), kGraphClip};
  const Quad line{300, 200, 340, 240, graph, kGraphClip};
  return {{backdrop}, {panel, value}, {plot, line}};
}

class FramePlanTest : public ::testing::Test {
 protected:
  // Draws `lists` as the window does; true when the frame was drawn.
  bool draw(const std::vector<ListQuads>& lists, FramePlan::Target target = {kWidth, kHeight}) {
    frame_ = std::make_unique<HandFrame>(lists);
    canvas_.start_frame(target.width, target.height);
    return plan_.draw(frame_->data(), target, canvas_);
  }
  bool drawn_whole() const {
    const std::vector<CanvasStep> clears = canvas_.steps_of(Kind::Clear);
    const std::vector<CanvasStep> copies = canvas_.steps_of(Kind::CopyToWindow);
    return (!clears.empty() && clears.front().rect == kAll) ||
           (!copies.empty() && copies.front().image == KeptImage::Backdrop);
  }
  const ImDrawList* list(int i) { return &frame_->list(i); }

  FramePlan plan_{FramePlan::Settings{}};
  SoftwareCanvas canvas_{nullptr, IM_COL32(17, 18, 20, 255)};
  std::unique_ptr<HandFrame> frame_;
};

TEST_F(FramePlanTest, EachDamagedRectangleIsOnePassOfTheListsThatReachIt) {
  draw(scene(IM_COL32(200, 0, 0, 255), IM_COL32(0, 200, 0, 255)));
  // The backdrop stayed: its image is made, and the whole frame drawn over it.
  draw(scene(IM_COL32(201, 0, 0, 255), IM_COL32(0, 201, 0, 255)));
  ASSERT_TRUE(drawn_whole());
  ASSERT_TRUE(draw(scene(IM_COL32(202, 0, 0, 255), IM_COL32(0, 202, 0, 255))));

  const std::vector<CanvasStep>& steps = canvas_.steps();
  ASSERT_FALSE(steps.empty());
  // The kept last frame first.
  EXPECT_EQ(steps.front().kind, Kind::CopyToWindow);
  EXPECT_EQ(steps.front().image, KeptImage::LastFrame);
  EXPECT_EQ(steps.front().rect, kAll);
  // Then per rectangle a clear and one render, the rectangles apart from each other.
  const std::vector<CanvasStep> clears = canvas_.steps_of(Kind::Clear);
  const std::vector<CanvasStep> renders = canvas_.steps_of(Kind::Render);
  ASSERT_EQ(clears.size(), 2u);
  ASSERT_EQ(renders.size(), clears.size());
  for (std::size_t i = 0; i < clears.size(); ++i) {
    EXPECT_EQ(steps[1 + 2 * i].kind, Kind::Clear);
    EXPECT_EQ(steps[2 + 2 * i].kind, Kind::Render);
  }
  EXPECT_TRUE(clears[0].rect.intersect(clears[1].rect).empty());
  // Each pass hands the renderer the backdrop and the one panel whose clip reaches the
  // rectangle, every command cut to it.
  for (std::size_t i = 0; i < clears.size(); ++i) {
    const PixelRect& rect = clears[i].rect;
    const bool reading = !rect.intersect({10, 10, 110, 60}).empty();
    const std::vector<const ImDrawList*> expected = {list(0), reading ? list(1) : list(2)};
    EXPECT_EQ(renders[i].lists, expected) << "pass " << i;
    for (const PixelRect& box : renders[i].boxes) {
      EXPECT_EQ(box.intersect(rect), box) << "pass " << i;
      EXPECT_FALSE(box.empty()) << "pass " << i;
    }
  }
  // The rectangles go back into the image last; the lists' own commands are back.
  const std::vector<CanvasStep> kept = canvas_.steps_of(Kind::Keep);
  ASSERT_EQ(kept.size(), clears.size());
  for (std::size_t i = 0; i < kept.size(); ++i) {
    EXPECT_EQ(kept[i].image, KeptImage::LastFrame);
    EXPECT_EQ(kept[i].rect, clears[i].rect);
  }
  EXPECT_EQ(steps.back().kind, Kind::Keep);
  EXPECT_EQ(frame_->list(1).CmdBuffer.Size, 1);
  EXPECT_EQ(frame_->list(1).CmdBuffer[0].ClipRect.z, kReadingClip.z);
}

TEST_F(FramePlanTest, AnUnchangedFrameIsDrawnOnlyWhenTheScreenOrTheImagesWereLost) {
  const auto steady = [] { return scene(IM_COL32(200, 0, 0, 255), IM_COL32(0, 200, 0, 255)); };
  struct Case {
    const char* name;
    std::function<FramePlan::Target(FramePlan&)> before;
    bool drawn;
    bool whole;
  };
  const Case cases[] = {
      {"nothing lost",
       [](FramePlan&) {
         return FramePlan::Target{kWidth, kHeight};
       },
       false, false},
      // The images still hold the frame: it is copied back, nothing rendered.
      {"screen exposed",
       [](FramePlan& p) {
         p.forget(FrameLoss::ScreenExposed);
         return FramePlan::Target{kWidth, kHeight};
       },
       true, false},
      {"textures changed",
       [](FramePlan& p) {
         p.forget(FrameLoss::TexturesChanged);
         return FramePlan::Target{kWidth, kHeight};
       },
       true, true},
      {"read back",
       [](FramePlan&) {
         return FramePlan::Target{kWidth, kHeight, true, true};
       },
       true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Settled: the backdrop kept as an image, the last frame drawn from the damage.
    plan_ = FramePlan(FramePlan::Settings{});
    draw(scene(IM_COL32(100, 0, 0, 255), IM_COL32(0, 200, 0, 255)));
    draw(scene(IM_COL32(150, 0, 0, 255), IM_COL32(0, 200, 0, 255)));
    draw(steady());
    ASSERT_FALSE(drawn_whole());
    const FramePlan::Target target = c.before(plan_);
    EXPECT_EQ(draw(steady(), target), c.drawn);
    if (c.drawn) {
      EXPECT_EQ(drawn_whole(), c.whole);
      if (!c.whole) {
        EXPECT_TRUE(canvas_.steps_of(Kind::Render).empty());
      }
    }
    EXPECT_EQ(!canvas_.steps_of(Kind::ReadBack).empty(), target.read_back);
    if (target.read_back) {
      EXPECT_EQ(canvas_.steps().back().kind, Kind::ReadBack);
    }
  }
}

TEST_F(FramePlanTest, AWindowShownAgainIsDrawnThoughItsFrameIsTheSame) {
  const auto steady = [] { return scene(IM_COL32(200, 0, 0, 255), IM_COL32(0, 200, 0, 255)); };
  EXPECT_TRUE(draw(steady()));
  EXPECT_FALSE(draw(steady(), {kWidth, kHeight, false}));
  EXPECT_FALSE(draw(steady(), {0, kHeight}));
  EXPECT_TRUE(draw(steady()));
  EXPECT_FALSE(draw(steady()));
}

TEST_F(FramePlanTest, EachImageCanBeLeftOutAndAFrameOfAnotherSizeIsDrawnWhole) {
  struct Case {
    const char* name;
    FramePlan::Settings settings;
    bool images_available;
    bool backdrop_used;
    bool damage_used;
  };
  const Case cases[] = {
      {"both", {true, true}, true, true, true},
      {"backdrop only", {true, false}, true, true, false},
      {"last frame only", {false, true}, true, false, true},
      {"neither", {false, false}, true, false, false},
      {"no images", {true, true}, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    plan_ = FramePlan(c.settings);
    canvas_.images_available = c.images_available;
    bool backdrop_used = false;
    bool damage_used = false;
    for (int i = 0; i < 4; ++i) {
      ASSERT_TRUE(draw(scene(IM_COL32(200 + i, 0, 0, 255), IM_COL32(0, 200, 0, 255))));
      for (const CanvasStep& step : canvas_.steps()) {
        if (step.kind != Kind::Clear && step.kind != Kind::Render &&
            step.image == KeptImage::Backdrop) {
          backdrop_used = true;
        }
        if (step.kind == Kind::CopyToWindow && step.image == KeptImage::LastFrame) {
          damage_used = true;
        }
      }
    }
    EXPECT_EQ(backdrop_used, c.backdrop_used);
    EXPECT_EQ(damage_used, c.damage_used);
    // Another size: the images are gone, the frame drawn in full.
    ASSERT_TRUE(
        draw(scene(IM_COL32(10, 0, 0, 255), IM_COL32(0, 200, 0, 255)), {kWidth - 20, kHeight}));
    const std::vector<CanvasStep> clears = canvas_.steps_of(Kind::Clear);
    ASSERT_FALSE(clears.empty());
    EXPECT_EQ(clears.front().rect, (PixelRect{0, 0, kWidth - 20, kHeight}));
  }
  canvas_.images_available = true;
}

}  // namespace
}  // namespace corvane

#include <gtest/gtest.h>

#include "daemon/shared_state.h"
#include "support/ui_fixture.h"
#include "ui/chrome/status_strip.h"

namespace corvane {
namespace {

struct StripFixture : test::UiFixture {
  explicit StripFixture(float width) : UiFixture(width, 300.0f) {
    host = Rect{{0, 100}, {width, 126}};
  }
  void draw() {
    frame([&] { draw_status_strip(ui, config.algo.poll_interval_ms, latest); });
  }
  TelemetrySample latest = SharedState::initial().latest;
};

TEST(StatusStrip, SegmentsSeparatorsAndPlaceholderTime) {
  StripFixture f(1180.0f);
  f.draw();
  const char* texts[] = {"POLL: 1000ms", "MODE: COOL GLIDE",   "CPU: 0mV",
                         "GPU: 0mV",     "THROT-FREE: 100.0%", "CTL: SIM"};
  float x = 10.0f;
  for (const char* t : texts) {
    const PaintOp* op = f.text(t);
    ASSERT_NE(op, nullptr) << t;
    EXPECT_FLOAT_EQ(op->points[0].x, x) << t;
    EXPECT_FLOAT_EQ(op->points[0].y, 113.0f);
    EXPECT_EQ(op->style, mono(10.0f));
    x += 6.3f * static_cast<float>(std::string_view(t).size()) + 12.0f + 10.0f;
  }
  const PaintOp* time = f.text("--:--:--");
  ASSERT_NE(time, nullptr);
  EXPECT_EQ(time->points[0], (Vec2{1170, 113}));
  EXPECT_EQ(time->anchor, Anchor::RightCenter);
  // The top rule and five separators, all in the outline colour.
  std::size_t lines = 0;
  for (const PaintOp* op : f.recorder.of_kind(PaintOp::Kind::Segment)) {
    EXPECT_EQ(op->stroke, (Stroke{1.0f, opaque(f.config.palette.border)}));
    ++lines;
  }
  EXPECT_EQ(lines, 6u);
  const AccessNode* node = f.access.find_by_label("Status");
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->value,
            "POLL: 1000ms; MODE: COOL GLIDE; CPU: 0mV; GPU: 0mV; THROT-FREE: 100.0%; CTL: SIM; "
            "--:--:--");
}

TEST(StatusStrip, NarrowWindowDropsTheTimeFirstThenSegments) {
  struct Case {
    float width;
    bool time;
    bool ctl;
    bool mode;
  } cases[] = {
      {1180.0f, true, true, true}, {600.0f, false, true, true}, {300.0f, false, false, true}};
  for (const Case& c : cases) {
    StripFixture f(c.width);
    f.draw();
    EXPECT_EQ(f.text("--:--:--") != nullptr, c.time) << c.width;
    EXPECT_EQ(f.text("CTL: SIM") != nullptr, c.ctl) << c.width;
    EXPECT_EQ(f.text("MODE: COOL GLIDE") != nullptr, c.mode) << c.width;
  }
}

}  // namespace
}  // namespace corvane

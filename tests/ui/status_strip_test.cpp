#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "config/limits.h"
#include "daemon/shared_state.h"
#include "support/drawn_text.h"
#include "support/headless_window.h"
#include "support/ui_fixture.h"
#include "ui/chrome/panels.h"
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

// The segments that do not fit whole drop out from the right, except the control mode:
// the ones before it give way instead.
TEST(StatusStrip, NarrowWindowDropsTheTimeFirstThenSegments) {
  struct Case {
    float width;
    bool time;
    bool ctl;
    bool mode;
    bool cpu;
  } cases[] = {{1180.0f, true, true, true, true},
               {600.0f, false, true, true, true},
               {300.0f, false, true, true, false}};
  for (const Case& c : cases) {
    StripFixture f(c.width);
    f.draw();
    EXPECT_EQ(f.text("--:--:--") != nullptr, c.time) << c.width;
    EXPECT_EQ(f.text("CTL: SIM") != nullptr, c.ctl) << c.width;
    EXPECT_EQ(f.text("MODE: COOL GLIDE") != nullptr, c.mode) << c.width;
    EXPECT_EQ(f.text("CPU: 0mV") != nullptr, c.cpu) << c.width;
    // Each part drawn (read by name as the strip's child) ends inside the strip's margin.
    const AccessNode* strip = f.access.find_by_label("Status");
    ASSERT_NE(strip, nullptr);
    for (const AccessNode* part : f.access.children(strip->id))
      EXPECT_LE(part->bounds.max.x, c.width - 10.0f + 0.01f) << c.width << " " << part->label;
  }
}

// What the segments show besides the control mode.
struct StripValues {
  const char* name;
  std::uint64_t poll_interval_ms;
  ThermalMode mode;
  std::int32_t cpu_mv;
  std::int32_t gpu_mv;
  float throttle_free_pct;
};

ThermalMode longest_mode_name() {
  const ThermalMode modes[] = {ThermalMode::CoolGlide, ThermalMode::SustainedUv,
                               ThermalMode::DeepUv, ThermalMode::ThermalClamp,
                               ThermalMode::EmergencyCool};
  return *std::max_element(std::begin(modes), std::end(modes), [](ThermalMode a, ThermalMode b) {
    return display_name(a).size() < display_name(b).size();
  });
}

// In the narrowest window at every UI scale (880 px at 150 % is the least room, the
// minimum window at 144 dpi), read back from the frame's draw data: every segment shown
// is shown whole, none runs past the strip's end, and the control mode is always among
// them, LIVE as much as SIM. With the longest text each segment can show (the slowest
// poll, the longest mode name, the deepest offsets, a whole 100 %), and with values that
// put the control mode's start just inside the 880 px strip at 150 %.
TEST(StatusStrip, NarrowestWindowShowsEachSegmentWholeWithTheLongestValues) {
  const StripValues values[] = {
      {"longest", limits::kPollIntervalMs.max, longest_mode_name(), limits::kOffsetMv.min,
       limits::kOffsetMv.min, 100.0f},
      {"control mode starting 50 before the end", 1000, ThermalMode::CoolGlide, -45, -45, 100.0f},
      {"control mode starting 44 before the end", 1000, ThermalMode::CoolGlide, -150, -45, 100.0f},
  };
  for (const StripValues& v : values) {
    for (const float scale : {1.5f, 1.25f, 1.0f, 0.85f}) {
      for (const ControlMode control : {ControlMode::LiveHardware, ControlMode::Simulation}) {
        const bool live = control == ControlMode::LiveHardware;
        const std::string name =
            std::string(v.name) + ", " + std::to_string(scale) + (live ? ", LIVE" : ", SIM");
        test::HeadlessWindow window(740.0f, 880.0f);
        window.config().a11y.ui_scale = scale;
        window.config().algo.poll_interval_ms = v.poll_interval_ms;
        window.notice.reset();
        TelemetrySample& latest = window.status().latest;
        latest.thermal_mode = v.mode;
        latest.cpu.offset_mv = v.cpu_mv;
        latest.gpu.offset_mv = v.gpu_mv;
        latest.throttle_free_pct = v.throttle_free_pct;
        latest.control_mode = control;
        for (int i = 0; i < 4; ++i) window.frame(Page::Control);
        const ImDrawData* data = window.frame(Page::Control);
        const ImVec2 display = ImGui::GetIO().DisplaySize;
        const float strip_top = display.y - kBottomPanelHeight;

        const AccessNode* status = window.access().find_by_label("Status");
        ASSERT_NE(status, nullptr) << name;
        std::vector<std::string> parts;  // each segment's text and the time, read by name
        for (const AccessNode* part : window.access().children(status->id))
          parts.push_back(part->label);
        std::vector<std::string> strip_texts;
        for (const test::DrawnText& t : test::drawn_texts(*data, *ImGui::GetIO().Fonts)) {
          const std::string text(test::trimmed(t.text));
          if (t.bounds.min.y < strip_top || text.empty()) continue;
          strip_texts.push_back(text);
          EXPECT_GE(t.bounds.min.x, t.clip.min.x - 0.5f) << name << ": " << text;
          EXPECT_LE(t.bounds.max.x, t.clip.max.x + 0.5f) << name << ": cut \"" << text << "\"";
          // And keeps the strip's margin at its end, as the time does.
          EXPECT_LE(t.bounds.max.x, display.x - 10.0f + 0.5f) << name << ": " << text;
          // What is drawn is a whole segment (or the time): glyphs wholly past the clip
          // are not drawn at all.
          EXPECT_NE(std::find(parts.begin(), parts.end(), text), parts.end())
              << name << ": cut \"" << text << "\" in " << status->value;
        }
        const std::string ctl = live ? "CTL: LIVE" : "CTL: SIM";
        EXPECT_NE(std::find(strip_texts.begin(), strip_texts.end(), ctl), strip_texts.end())
            << name << ": " << status->value;
        // Everything the segments say at a width where all of them fit.
        if (scale <= 1.0f) {
          EXPECT_EQ(strip_texts.size(), 7u) << name << ": " << status->value;
        }
      }
    }
  }
}

}  // namespace
}  // namespace corvane

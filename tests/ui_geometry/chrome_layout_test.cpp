/*
 * Tests the pure layout functions for the window chrome. layout_title_bar places the drag area,
 * brand box, name pill, readout and four buttons from a bar rectangle and a name, and it hides the
 * pill and then the readout as the bar narrows. layout_status_strip places segments left to right
 * with separators, estimating each width from its byte count unless a drawn width is given. It
 * drops segments that would not end 10 before the right edge, lets a kept segment take the place
 * of dropped ones, and shows the time only when room remains. status_segments builds the six
 * segment texts and colours from a telemetry sample.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ui/chrome/status_strip_layout.h"
#include "ui/chrome/title_bar_layout.h"

namespace corvane {
namespace {

// At width 1180, xd is 1180 - 136 = 1044, where four 30-wide buttons begin, spaced 34 apart. The
// readout sits 12 left of xd, and the pill starts at 186, 86 wide for a 10-byte name.
TEST(TitleBarLayout, WideBar) {
  const TitleBarLayout l = layout_title_bar({{0, 0}, {1180, 38}}, "COOL GLIDE");
  EXPECT_FLOAT_EQ(l.xd, 1044.0f);
  EXPECT_EQ(l.drag_area, (Rect{{0, 0}, {1044, 38}}));
  EXPECT_EQ(l.brand_box, (Rect{{10, 8}, {32, 30}}));
  EXPECT_EQ(l.brand_text, (Vec2{40, 19}));
  EXPECT_EQ(l.pill, (Rect{{186, 9}, {186 + 86, 29}}));  // 7 x 10 + 16
  EXPECT_TRUE(l.pill_visible);
  EXPECT_TRUE(l.readout_visible);
  EXPECT_EQ(l.readout, (Vec2{1032, 19}));
  for (std::size_t i = 0; i < 4; ++i) {
    const float x = 1044.0f + 34.0f * static_cast<float>(i);
    EXPECT_EQ(l.buttons[i], (Rect{{x, 4}, {x + 30, 34}}));
  }
}

// At width 200, xd would be 200 - 136 = 64, so it is held at 120 and the buttons run past the edge
// at 200.
TEST(TitleBarLayout, NarrowBarKeepsTheDragAreaAt120) {
  const TitleBarLayout l = layout_title_bar({{0, 0}, {200, 38}}, "DEEP UV");
  EXPECT_FLOAT_EQ(l.xd, 120.0f);
  EXPECT_FLOAT_EQ(l.buttons[0].min.x, 120.0f);
  EXPECT_FLOAT_EQ(l.buttons[3].max.x, 120.0f + 102.0f + 30.0f);  // overflows the right edge
  EXPECT_FALSE(l.pill_visible);
  EXPECT_FALSE(l.readout_visible);
}

TEST(TitleBarLayout, PillAndReadoutThresholdsUseThePillWidth) {
  // "EMERGENCY COOL": 14 bytes, a 114 px pill from 186 to 300.
  const std::string_view name = "EMERGENCY COOL";
  struct Case {
    float width;
    bool pill;
    bool readout;
  } cases[] = {
      // xd = width - 136. Pill while xd - 10 > 300 (xd > 310); readout while xd - 314 > 210.
      {446.0f, false, false},  // xd 310: the pill just disappears
      {447.0f, true, false},
      {660.0f, true, false},  // xd 524: 210 left, not more
      {661.0f, true, true},
  };
  for (const Case& c : cases) {
    const TitleBarLayout l = layout_title_bar({{0, 0}, {c.width, 38}}, name);
    EXPECT_FLOAT_EQ(l.pill.width(), 114.0f);
    EXPECT_EQ(l.pill_visible, c.pill) << c.width;
    EXPECT_EQ(l.readout_visible, c.readout) << c.width;
  }
}

// Every position is the wide-bar offset plus the origin (100, 50); for example, the pill x is 186
// + 100.
TEST(TitleBarLayout, OffsetBarKeepsRelativeGeometry) {
  const TitleBarLayout l = layout_title_bar({{100, 50}, {1100, 88}}, "DEEP UV");
  EXPECT_EQ(l.brand_box.min, (Vec2{110, 58}));
  EXPECT_FLOAT_EQ(l.pill.min.x, 286.0f);
  EXPECT_FLOAT_EQ(l.pill.min.y, 59.0f);
  EXPECT_FLOAT_EQ(l.buttons[0].min.y, 54.0f);
}

// Builds segments of the given byte lengths with every other field defaulted, so their widths come
// from the byte estimate alone.
std::vector<StatusSegment> segments_of_lengths(std::initializer_list<std::size_t> lengths) {
  std::vector<StatusSegment> out;
  for (std::size_t n : lengths) out.push_back({std::string(n, 'x'), {}});
  return out;
}

// A 10-byte text is estimated at 63, or 6.3 per byte. A separator follows each text 12 later, and
// the next text starts 10 after the separator. The time is anchored 10 inside the right edge, at
// half the 26 height.
TEST(StatusStripLayout, SegmentsAdvanceByTheByteEstimate) {
  const auto segments = segments_of_lengths({10, 20, 5});
  const StatusStripLayout l = layout_status_strip({{0, 0}, {1000, 26}}, segments);
  ASSERT_EQ(l.segments.size(), 3u);
  EXPECT_FLOAT_EQ(l.segments[0].x, 10.0f);
  EXPECT_FALSE(l.segments[0].separator_x);
  // 10 + 63 + 12 = 85: separator there, text 10 further.
  EXPECT_FLOAT_EQ(*l.segments[1].separator_x, 85.0f);
  EXPECT_FLOAT_EQ(l.segments[1].x, 95.0f);
  EXPECT_FLOAT_EQ(*l.segments[2].separator_x, 95.0f + 126.0f + 12.0f);
  EXPECT_TRUE(l.time_visible);
  EXPECT_EQ(l.time_anchor, (Vec2{990, 13}));
}

// Segments are dropped from the end, and each must end at or before width - 10. So 252 keeps two
// (the third would end at 243 > 242), 167 keeps one (158 > 157) and 82 keeps none (73 > 72).
TEST(StatusStripLayout, NarrowStripDropsSegmentsAndTimeFirst) {
  const auto segments = segments_of_lengths({10, 10, 10});
  // The texts (63 each) lie at 10-73, 95-158 and 180-243; after the third x = 255. A
  // segment is drawn only when its text ends 10 before the strip's end.
  struct Case {
    float width;
    std::size_t drawn;
    bool time;
  } cases[] = {
      {326.0f, 3, true},  {325.0f, 3, false},  // 325 - 255 = 70, not more
      {254.0f, 3, false}, {252.0f, 2, false},  // the third would end at 243 > 242
      {169.0f, 2, false}, {167.0f, 1, false}, {84.0f, 1, false}, {82.0f, 0, false},
  };
  for (const Case& c : cases) {
    const StatusStripLayout l = layout_status_strip({{0, 0}, {c.width, 26}}, segments);
    EXPECT_EQ(l.segments.size(), c.drawn) << c.width;
    EXPECT_EQ(l.time_visible, c.time) << c.width;
  }
}

// When not all segments fit, the kept one is placed right after the last ordinary segment that
// still fits, giving 0,1,3 or 0,3 or 3 alone. The first drawn segment never gets a separator.
TEST(StatusStripLayout, AKeptSegmentTakesThePlaceOfTheOnesBeforeIt) {
  auto segments = segments_of_lengths({10, 10, 10, 5});
  segments[3].kept = true;  // 31.5 wide
  struct Case {
    float width;
    std::vector<std::size_t> drawn;
  } cases[] = {
      // All four end at 296.5; after the second the kept one lies at 180-211.5, after the
      // first at 95-126.5, alone at 10-41.5 (each must end 10 before the strip's end).
      {400.0f, {0, 1, 2, 3}}, {307.0f, {0, 1, 2, 3}}, {306.0f, {0, 1, 3}},
      {222.0f, {0, 1, 3}},    {221.0f, {0, 3}},       {137.0f, {0, 3}},
      {136.0f, {3}},          {52.0f, {3}},           {51.0f, {}},
  };
  for (const Case& c : cases) {
    const StatusStripLayout l = layout_status_strip({{0, 0}, {c.width, 26}}, segments);
    std::vector<std::size_t> drawn;
    for (const PlacedSegment& placed : l.segments) drawn.push_back(placed.index);
    EXPECT_EQ(drawn, c.drawn) << c.width;
    if (!l.segments.empty()) {
      EXPECT_FALSE(l.segments.front().separator_x) << c.width;
    }
  }
  // A segment drawn wider than its estimate takes its drawn width.
  segments = segments_of_lengths({10, 10});
  // drawn_width overrides the 63 estimate, so the next separator lands at 10 + 100 + 12.
  segments[0].drawn_width = 100.0f;
  const StatusStripLayout wide = layout_status_strip({{0, 0}, {1000, 26}}, segments);
  ASSERT_EQ(wide.segments.size(), 2u);
  EXPECT_FLOAT_EQ(*wide.segments[1].separator_x, 10.0f + 100.0f + 12.0f);
}

// Each colour is a palette token picked by content. The hot CPU stage colours the throttle-free
// figure with temp_hot, printed with one decimal (97.25 shows as 97.2). The control mode picks
// LIVE in the primary accent or SIM in muted text.
TEST(StatusStripLayout, SegmentTextsAndColours) {
  AppConfig config;
  config.algo.poll_interval_ms = 1500;
  TelemetrySample s;
  s.thermal_mode = ThermalMode::DeepUv;
  s.cpu.offset_mv = -45;
  s.gpu.offset_mv = -60;
  s.throttle_free_pct = 97.25f;
  s.cpu_stage = ThermalStage::Hot;
  s.control_mode = ControlMode::LiveHardware;
  const auto segments = status_segments(config.palette, config.algo.poll_interval_ms, s);
  const ThemePalette& p = config.palette;
  ASSERT_EQ(segments.size(), 6u);
  EXPECT_EQ(segments[0].text, "POLL: 1500ms");
  EXPECT_EQ(segments[0].color, opaque(p.text_muted));
  EXPECT_EQ(segments[1].text, "MODE: DEEP UV");
  EXPECT_EQ(segments[1].color, opaque(p.accent_primary));
  EXPECT_EQ(segments[2].text, "CPU: -45mV");
  EXPECT_EQ(segments[2].color, opaque(p.voltage_offset_color));
  EXPECT_EQ(segments[3].text, "GPU: -60mV");
  EXPECT_EQ(segments[3].color, opaque(p.gpu_color));
  EXPECT_EQ(segments[4].text, "THROT-FREE: 97.2%");
  EXPECT_EQ(segments[4].color, opaque(p.temp_hot));
  EXPECT_EQ(segments[5].text, "CTL: LIVE");
  EXPECT_EQ(segments[5].color, opaque(p.accent_primary));
  s.control_mode = ControlMode::Simulation;
  EXPECT_EQ(status_segments(config.palette, config.algo.poll_interval_ms, s)[5].text, "CTL: SIM");
  EXPECT_EQ(status_segments(config.palette, config.algo.poll_interval_ms, s)[5].color,
            opaque(p.text_muted));
}

}  // namespace
}  // namespace corvane

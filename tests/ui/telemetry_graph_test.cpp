/*
 * Drives draw_telemetry_graph through a fixture that rebuilds its TelemetryGraphInput on every
 * draw from the fixture's own fields, so a test can change mode, history or status between frames
 * and draw again. table_view and scrub are passed by reference and written by the widget, so
 * assertions on them check what clicks, pointer moves and key taps did. Results are read back from
 * the paint recorder and from the access tree, where the first Region node is taken as the chart.
 * Input from the helpers only shows in the settle_draw or frame_draw that follows it.
 */
#include <gtest/gtest.h>

#include "support/ui_fixture.h"
#include "ui/virtual_keys.h"
#include "ui/widgets/telemetry_graph.h"

namespace corvane {
namespace {

struct GraphFixture : test::UiFixture {
  // The 600 px host width becomes the chart width asserted in the empty-history test; the chart
  // height comes from in.height instead.
  GraphFixture() : UiFixture(1180.0f, 740.0f) { host = Rect{{0, 0}, {600, 400}}; }

  void draw() {
    TelemetryGraphInput in;
    in.graph_id = "home_main_graph";
    in.mode = mode;
    in.history = &history;
    // With no samples the widget reads the fixture's own latest sample, which lets the VfCurve
    // test set cpu_mhz and offset_mv without filling history; otherwise it reads the newest
    // history entry.
    in.latest = history.empty() ? &latest : &history.back();
    in.status = &status;
    in.height = 210.0f;
    draw_telemetry_graph(ui, in, table_view, scrub);
  }
  void frame_draw() {
    frame([&] { draw(); });
  }
  void settle_draw() {
    settle([&] { draw(); });
  }

  // Returns the first node with the Region role; when there is none it records a failure and
  // returns a static default node, so the caller still gets a valid reference.
  const AccessNode& chart() const {
    for (const AccessNode& node : access.nodes()) {
      if (node.role == AccessRole::Region) return node;
    }
    ADD_FAILURE() << "no chart node";
    static const AccessNode none;
    return none;
  }
  // Reports a failure and yields the origin when no node carries the label, so the test carries on
  // instead of dereferencing null.
  Vec2 button(std::string_view label) const {
    const AccessNode* node = access.find_by_label(label);
    if (!node) ADD_FAILURE() << "no button " << label;
    return node ? node->bounds.center() : Vec2{};
  }
  // Sample i holds CPU 50+i and GPU 40+i degrees, so in a 10-sample history index 8 reads CPU 58
  // and GPU 48, the values the scrub readout asserts.
  void fill_history(int n) {
    for (int i = 0; i < n; ++i) {
      TelemetrySample s;
      s.cpu_temp_c = 50.0f + static_cast<float>(i);
      s.gpu_temp_c = 40.0f + static_cast<float>(i);
      history.push_back(s);
    }
  }

  GraphMode mode = GraphMode::Temperature;
  SampleHistory history;
  TelemetrySample latest;
  AlgorithmStatus status;
  bool table_view = false;
  std::optional<std::size_t> scrub;
};

TEST(TelemetryGraph, EmptyHistoryShowsGridAndCollectingText) {
  GraphFixture f;
  f.settle_draw();
  const Rect r = f.chart().bounds;
  EXPECT_FLOAT_EQ(r.width(), 600.0f);
  EXPECT_FLOAT_EQ(r.height(), 210.0f);
  const Rect plot = plot_area(r);
  const PaintOp* collecting = f.text("COLLECTING TELEMETRY SAMPLES...");
  ASSERT_NE(collecting, nullptr);
  EXPECT_EQ(collecting->points[0], plot.center());
  EXPECT_EQ(collecting->anchor, Anchor::Center);
  // Each of the five temperature tick labels sits 5 px left of the plot's left edge, in 9 pt mono.
  for (const char* label : {"30°C", "49°C", "68°C", "86°C", "105°C"}) {
    const PaintOp* op = f.text(label);
    ASSERT_NE(op, nullptr) << label;
    EXPECT_FLOAT_EQ(op->points[0].x, plot.min.x - 5.0f);
    EXPECT_EQ(op->style, mono(9.0f));
  }
  EXPECT_NE(f.text("CHANNEL // TEMP (°C)"), nullptr);
  EXPECT_NE(f.text("■ CPU"), nullptr);
  EXPECT_EQ(f.chart().label, "TEMP (°C) chart");
  // With no history the description is built from the default-constructed fixture sample, hence
  // zero for both channels.
  EXPECT_EQ(f.chart().description, "CPU 0.0°C, GPU 0.0°C");
  f.mode = GraphMode::Clock;
  f.settle_draw();
  // Clock mode replaces the temperature axis text; 4950 appears even with no samples.
  EXPECT_NE(f.text("4950"), nullptr);
}

TEST(TelemetryGraph, OneSampleIsTwoDotsAtTheCentre) {
  GraphFixture f;
  f.fill_history(1);
  f.settle_draw();
  const Rect plot = plot_area(f.chart().bounds);
  const auto dots = f.recorder.of_kind(PaintOp::Kind::CircleFilled);
  // A single sample is drawn as one 3 px dot per series, centred horizontally in the plot.
  ASSERT_EQ(dots.size(), 2u);
  for (const PaintOp* dot : dots) {
    EXPECT_FLOAT_EQ(dot->points[0].x, plot.center().x);
    EXPECT_FLOAT_EQ(dot->radius, 3.0f);
  }
  EXPECT_EQ(f.text("COLLECTING TELEMETRY SAMPLES..."), nullptr);
}

TEST(TelemetryGraph, SeriesAreTwoPolylinesInTheirColours) {
  GraphFixture f;
  f.fill_history(30);
  f.settle_draw();
  const auto lines = f.recorder.of_kind(PaintOp::Kind::Polyline);
  // One polyline per series, CPU first and GPU second, each with one point per sample.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]->stroke, (Stroke{1.75f, opaque(f.config.palette.cpu_color)}));
  EXPECT_EQ(lines[1]->stroke, (Stroke{1.75f, opaque(f.config.palette.gpu_color)}));
  EXPECT_EQ(lines[0]->points.size(), 30u);
}

TEST(TelemetryGraph, KeyboardScrubbingAfterAClick) {
  GraphFixture f;
  f.fill_history(10);
  f.frame_draw();
  // Click below the plot (inside the chart, outside the plot): focus without pointer scrub.
  const Rect r = f.chart().bounds;
  f.click({r.center().x, r.max.y - 4.0f});
  f.settle_draw();
  EXPECT_TRUE(f.chart().focused);
  EXPECT_FALSE(f.scrub);
  struct Step {
    std::uint16_t key;
    std::optional<std::size_t> want;
  } steps[] = {{vk::left, 8}, {vk::left, 7}, {vk::right, 8},
               {vk::home, 0}, {vk::left, 0}, {vk::end, std::nullopt}};
  for (const Step& s : steps) {
    f.tap(s.key);
    f.settle_draw();
    EXPECT_EQ(f.scrub, s.want) << "key " << s.key;
  }
  // The cursor shows a line, two dots and the readout.
  f.tap(vk::left);
  f.settle_draw();
  f.frame_draw();
  ASSERT_EQ(f.scrub, std::optional<std::size_t>(8));
  EXPECT_NE(f.text("CPU: 58.0°C  |  GPU: 48.0°C"), nullptr);
  EXPECT_EQ(f.recorder.of_kind(PaintOp::Kind::CircleFilled).size(), 2u);
  const Rect plot = plot_area(r);
  bool line = false;
  for (const PaintOp* op : f.recorder.of_kind(PaintOp::Kind::Segment)) {
    if (op->stroke == Stroke{1.0f, opaque(f.config.palette.accent_primary)}) {
      line = true;
      // Ten samples span nine intervals, so index 8 sits 8/9 of the plot width from its left edge.
      EXPECT_FLOAT_EQ(op->points[0].x, plot.min.x + plot.width() * 8.0f / 9.0f);
    }
  }
  EXPECT_TRUE(line);
  // LIVE clears the cursor.
  ASSERT_NE(f.access.find_by_label("LIVE"), nullptr);
  // LIVE exists only while scrubbing; clicking it clears scrub, and the following frame no longer
  // draws the button.
  f.click(f.button("LIVE"));
  f.settle_draw();
  EXPECT_FALSE(f.scrub);
  f.frame_draw();
  EXPECT_EQ(f.access.find_by_label("LIVE"), nullptr);
}

TEST(TelemetryGraph, PointerScrubsInsideThePlotOnly) {
  GraphFixture f;
  f.fill_history(11);
  f.frame_draw();
  const Rect plot = plot_area(f.chart().bounds);
  f.move({plot.min.x, plot.center().y});  // the edge counts
  f.settle_draw();
  f.frame_draw();
  EXPECT_EQ(f.scrub, std::optional<std::size_t>(0));
  // Eleven samples give ten intervals; 0.55 of the width is 5.5 intervals, which the widget maps
  // to index 5.
  f.move({plot.min.x + plot.width() * 0.55f, plot.center().y});
  f.settle_draw();
  f.frame_draw();
  EXPECT_EQ(f.scrub, std::optional<std::size_t>(5));
  f.move({plot.min.x - 10.0f, plot.center().y});  // outside the plot: stays
  f.settle_draw();
  f.frame_draw();
  EXPECT_EQ(f.scrub, std::optional<std::size_t>(5));
}

TEST(TelemetryGraph, TableViewToggleAndRows) {
  GraphFixture f;
  f.fill_history(30);
  f.frame_draw();
  f.click(f.button("TABLE VIEW"));
  f.settle_draw();
  EXPECT_TRUE(f.table_view);
  f.frame_draw();
  EXPECT_NE(f.access.find_by_label("CHART VIEW"), nullptr);
  const AccessNode* table = f.access.find_by_label("TEMP (°C) table");
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->role, AccessRole::Table);
  // Thirty samples yield a table whose value reports 24 rows.
  EXPECT_EQ(table->value, "24 rows");
  f.click(f.button("CHART VIEW"));
  f.settle_draw();
  EXPECT_FALSE(f.table_view);
}

TEST(TelemetryGraph, VfCurveShowsTheOperatingPoint) {
  GraphFixture f;
  f.mode = GraphMode::VfCurve;
  f.latest.cpu_mhz = 1600;
  f.latest.cpu.offset_mv = -40;
  f.settle_draw();
  const auto rings = f.recorder.of_kind(PaintOp::Kind::CircleStroke);
  ASSERT_EQ(rings.size(), 1u);
  EXPECT_EQ(rings[0]->stroke, (Stroke{2.0f, opaque(f.config.palette.accent_primary)}));
  EXPECT_FLOAT_EQ(rings[0]->radius, 5.5f);
  // The ring marks where operating_point places the latest sample in the plot; the description is
  // built from the offset and the clock cap.
  EXPECT_EQ(rings[0]->points[0], operating_point(f.latest, plot_area(f.chart().bounds)));
  EXPECT_EQ(f.chart().description, "Undervolt -40 mV, clock cap 100%");
  EXPECT_NE(f.text("■ UNDERVOLT"), nullptr);
}

TEST(TelemetryGraph, FrameOutlineAndFocusRingFollowTheSettings) {
  for (bool hc : {false, true}) {
    GraphFixture f;
    f.config.a11y.high_contrast = hc;
    f.config.a11y.always_show_focus_ring = true;
    f.settle_draw();
    const ThemePalette& p = f.config.palette;
    const auto outline = f.rect_strokes_of(opaque(hc ? p.text_primary : p.border));
    ASSERT_FALSE(outline.empty());
    EXPECT_FLOAT_EQ(outline[0]->stroke.width, hc ? 1.5f : 1.0f);
    // Exactly one focus-ring stroke is drawn without keyboard focus, since always_show_focus_ring
    // is set.
    EXPECT_EQ(f.rect_strokes_of(opaque(p.focus_ring)).size(), 1u);
    // Grid lines: border at alpha 90, or text_primary at alpha 150.
    std::size_t grid = 0;
    for (const PaintOp* op : f.recorder.of_kind(PaintOp::Kind::Segment)) {
      if (op->stroke.color == (hc ? with_alpha(p.text_primary, 150) : with_alpha(p.border, 90)))
        ++grid;
    }
    // Five grid lines, one for each of the five temperature tick labels.
    EXPECT_EQ(grid, 5u);
  }
}

}  // namespace
}  // namespace corvane

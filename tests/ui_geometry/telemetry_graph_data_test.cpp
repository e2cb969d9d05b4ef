/*
 * Checks the pure data layer behind the telemetry graph. build_graph_data turns the history, the
 * latest sample, the algorithm status and the palette into a GraphData with a y range, unit, point
 * count and two named, coloured series. Layout helpers then map that data to pixels in a plot
 * rectangle: point positions, the operating point, grid lines, legend positions and the scrub
 * cursor line. Scrub helpers move a cursor index from keys or the pointer, and the description and
 * table builders format the same samples as text.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/text_format.h"
#include "ui/widgets/telemetry_graph_data.h"

namespace corvane {
namespace {

// A 400 x 200 plot at (100, 50), so x = 100 + 400 t and y = 250 - 200 t for a fraction t.
const Rect kPlot{{100, 50}, {500, 250}};

// Only temperatures and current clocks are set; all other sample fields keep their defaults.
TelemetrySample sample_at(float cpu_temp, float gpu_temp, std::uint32_t cpu_mhz = 3000,
                          std::uint32_t gpu_mhz = 1500) {
  TelemetrySample s;
  s.cpu_temp_c = cpu_temp;
  s.gpu_temp_c = gpu_temp;
  s.cpu_mhz = cpu_mhz;
  s.gpu_mhz = gpu_mhz;
  return s;
}

// One row per mode. The point count n is the history length for temperature, clock and offset, the
// mae_history length for the learning curve, and a fixed 16 for the V/F curve.
TEST(GraphData, ChannelsNamesRangesAndColours) {
  const ThemePalette p;
  SampleHistory history = {sample_at(60, 50), sample_at(70, 55)};
  AlgorithmStatus status;
  status.mae_history = {{10, 3.0f, 2.0f, 1.5f, 0.5f}};
  struct Case {
    GraphMode mode;
    const char* channel;
    float y_min, y_max;
    const char* unit;
    const char* s1;
    Rgb c1;
    const char* s2;
    Rgb c2;
    std::size_t n;
  } cases[] = {
      {GraphMode::Temperature, "TEMP (°C)", 30, 105, "°C", "CPU", p.cpu_color, "GPU", p.gpu_color,
       2},
      {GraphMode::Clock, "CLOCK (MHz)", 0, 3300, "", "CPU MHz", p.cpu_color, "GPU MHz", p.gpu_color,
       2},
      {GraphMode::Offset, "OFFSET (-mV)", -150, 0, "mV", "CPU mV", p.voltage_offset_color, "GPU mV",
       p.gpu_color, 2},
      {GraphMode::LearnCurve, "LEARN CURVE", -5, 25, "", "MAE °C", p.accent_secondary, "GAIN %",
       p.voltage_offset_color, 1},
      {GraphMode::VfCurve, "V/F CURVE", 550, 1350, "mV", "STOCK V/F", p.text_muted, "UNDERVOLT",
       p.voltage_offset_color, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.channel);
    // The last history entry is passed as the latest sample, as the view would.
    const GraphData d = build_graph_data(c.mode, history, history.back(), status, p);
    EXPECT_EQ(channel_name(c.mode), c.channel);
    EXPECT_FLOAT_EQ(d.y_min, c.y_min);
    EXPECT_FLOAT_EQ(d.y_max, c.y_max);
    EXPECT_EQ(d.unit, c.unit);
    EXPECT_EQ(d.series[0].name, c.s1);
    EXPECT_EQ(d.series[0].color, opaque(c.c1));
    EXPECT_EQ(d.series[1].name, c.s2);
    EXPECT_EQ(d.series[1].color, opaque(c.c2));
    EXPECT_EQ(d.n, c.n);
  }
}

// Empty history gives 4950; 1000 MHz gives the 3300 floor; otherwise the top is 1.1 times the
// highest clock, with cpu_max_mhz counted too: 5000 x 1.1 = 5500 even though the current clock is
// lower.
TEST(GraphData, ClockAxisTop) {
  EXPECT_FLOAT_EQ(clock_axis_max({}), 4950.0f);
  EXPECT_FLOAT_EQ(clock_axis_max({sample_at(50, 50, 1000, 500)}), 3300.0f);
  TelemetrySample fast = sample_at(50, 50, 4100, 1800);
  EXPECT_FLOAT_EQ(clock_axis_max({fast}), std::ceil(1.1f * 4100.0f));
  fast.cpu_max_mhz = 5000;
  EXPECT_FLOAT_EQ(clock_axis_max({sample_at(50, 50), fast}), 5500.0f);
}

// The stock curve runs 720..1300 mV over 16 points, and the undervolt curve is stock plus the
// offset: 720 - 50 = 670. Point i sits at i / 15, so from point 10 on the x would pass the 0.6 cap
// and is held there, giving a flat tail, while point 8 at 0.533 is below it.
TEST(GraphData, VfCurvesFollowOffsetAndCap) {
  TelemetrySample latest;
  latest.cpu.offset_mv = -50;
  latest.cpu.cap_pct = 60.0f;
  const GraphData d = build_graph_data(GraphMode::VfCurve, {}, latest, {}, ThemePalette{});
  const auto& stock = d.series[0];
  const auto& uv = d.series[1];
  ASSERT_EQ(stock.values.size(), 16u);
  EXPECT_FLOAT_EQ(stock.values[0], 720.0f);
  EXPECT_FLOAT_EQ(stock.values[15], 1300.0f);
  EXPECT_FLOAT_EQ(uv.values[0], 670.0f);
  // Beyond the cap (0.6) every point collapses onto the same one: a flat tail.
  for (std::size_t i = 10; i < 16; ++i) {
    EXPECT_FLOAT_EQ(uv.xs[i], 0.6f) << i;
    EXPECT_FLOAT_EQ(uv.values[i], uv.values[9 + 1]) << i;
  }
  EXPECT_LT(uv.xs[8], 0.6f);
  // The cap is held within 0.45..1.
  latest.cpu.cap_pct = 10.0f;
  // A cap of 10% is raised to 0.45, so even the last point sits at 0.45.
  EXPECT_FLOAT_EQ(build_graph_data(GraphMode::VfCurve, {}, latest, {}, {}).series[1].xs[15], 0.45f);
}

// Temperature runs 30..105, so 67.5 is the midpoint (y = 150), 20 is pinned to the bottom and 105
// and 110 to the top. Three points sit at x = 100, 300 and 500.
TEST(GraphData, PointPositionsAndPinning) {
  SampleHistory history = {sample_at(20, 110), sample_at(67.5f, 30), sample_at(105, 200)};
  const GraphData d = build_graph_data(GraphMode::Temperature, history, history.back(), {}, {});
  // Evenly spread over the plot width; values outside the range pinned to the edges.
  EXPECT_EQ(series_point(d, d.series[0], 0, kPlot), (Vec2{100, 250}));
  EXPECT_EQ(series_point(d, d.series[0], 1, kPlot), (Vec2{300, 150}));
  EXPECT_EQ(series_point(d, d.series[0], 2, kPlot), (Vec2{500, 50}));
  EXPECT_EQ(series_point(d, d.series[1], 0, kPlot), (Vec2{100, 50}));
  // One sample sits at the horizontal centre.
  const SampleHistory one = {sample_at(67.5f, 30)};
  const GraphData single = build_graph_data(GraphMode::Temperature, one, one.back(), {}, {});
  EXPECT_EQ(series_point(single, single.series[0], 0, kPlot), (Vec2{300, 150}));
}

// The voltage is 720 + 580 F + offset, normalised over 550..1350 by dividing by 800; F is held
// within 0.15..1, so 100 MHz gives x = 100 + 0.15 x 400 = 160.
TEST(GraphData, OperatingPointUsesTheLinearCurve) {
  TelemetrySample s;
  s.cpu_mhz = 1600;
  s.cpu.clock_limit_mhz = 0;
  s.cpu.offset_mv = -40;
  // F = 1600 / 3200 = 0.5; V = 290 + 720 - 40 = 970 -> (970 - 550) / 800 = 0.525.
  const Vec2 p = operating_point(s, kPlot);
  EXPECT_FLOAT_EQ(p.x, 300.0f);
  EXPECT_FLOAT_EQ(p.y, 250.0f - 0.525f * 200.0f);
  s.cpu_mhz = 100;  // F held at 0.15
  EXPECT_FLOAT_EQ(operating_point(s, kPlot).x, 160.0f);
  // cpu_max_mhz of 8000 changes the scale, but 9000 MHz still exceeds it and F is held at 1.
  s.cpu_max_mhz = 8000;
  s.cpu_mhz = 9000;  // F held at 1
  EXPECT_FLOAT_EQ(operating_point(s, kPlot).x, 500.0f);
}

// The four flags are Left, Right, Home, End. An empty cursor means following the live end, so Left
// from it gives n - 2 and Right gives n - 1. Left outranks Right and Home outranks End; End
// returns to following. A cursor past the end first becomes n - 1, then steps. With no points the
// result is empty.
TEST(GraphScrub, KeyboardStepsOncePerFrame) {
  using C = std::optional<std::size_t>;
  struct Case {
    C cursor;
    std::size_t n;
    ScrubKeys keys;
    C want;
  } cases[] = {
      {std::nullopt, 10, {true, false, false, false}, 8},  // from the live end
      {3, 10, {true, true, true, true}, 2},                // Left wins
      {0, 10, {true, false, false, false}, 0},             // not below 0
      {std::nullopt, 10, {false, true, false, false}, 9},
      {9, 10, {false, true, false, false}, 9},
      {4, 10, {false, false, true, true}, 0},              // Home before End
      {4, 10, {false, false, false, true}, std::nullopt},  // End follows the live end again
      {4, 10, {}, 4},
      {std::nullopt, 0, {true, false, false, false}, std::nullopt},
      {700, 10, {true, false, false, false}, 8},  // a stale cursor steps from the end
      {700, 10, {false, true, false, false}, 9},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(scrub_with_keys(c.cursor, c.n, c.keys), c.want)
        << (c.cursor ? static_cast<int>(*c.cursor) : -1) << " n " << c.n;
  }
}

// The index is floor((x - 100) / 400 x (n - 1)), edges included: 339.9 gives 5.9975, floored to 5.
// Outside the plot, or with a single point, the cursor stays at 3.
TEST(GraphScrub, PointerInsideThePlotIncludingItsEdges) {
  using C = std::optional<std::size_t>;
  struct Case {
    Vec2 pointer;
    std::size_t n;
    C want;
  } cases[] = {
      {{100, 150}, 11, 0},                         // left edge
      {{500, 150}, 11, 10},                        // right edge
      {{300, 50}, 11, 5},                          // top edge
      {{339.9f, 150}, 11, 5},                      // floor
      {{99.9f, 150}, 11, 3},                       // outside: unchanged
      {{300, 250.1f}, 11, 3}, {{300, 150}, 1, 3},  // a single point does not scrub
  };
  for (const Case& c : cases) {
    EXPECT_EQ(scrub_with_pointer(3, c.n, c.pointer, kPlot), c.want)
        << c.pointer.x << "," << c.pointer.y;
  }
}

// Readouts use one decimal for each series, separated by two spaces either side of the bar.
TEST(GraphScrub, ReadoutAndCursorLine) {
  SampleHistory history = {sample_at(70.0f, 60.0f), sample_at(71.3f, 64.0f)};
  const GraphData d = build_graph_data(GraphMode::Temperature, history, history.back(), {}, {});
  EXPECT_FALSE(scrub_readout(d, std::nullopt));
  EXPECT_EQ(*scrub_readout(d, 1), "CPU: 71.3°C  |  GPU: 64.0°C");
  // A cursor beyond the last point reads the last point; the line sits at the right edge.
  EXPECT_EQ(*scrub_readout(d, 50), "CPU: 71.3°C  |  GPU: 64.0°C");
  // A cursor past the end is clamped to the last index, which maps to the right edge; fewer than
  // two points or no cursor gives no line.
  EXPECT_FLOAT_EQ(*cursor_line_x(50, 2, kPlot), 500.0f);
  EXPECT_FLOAT_EQ(*cursor_line_x(0, 2, kPlot), 100.0f);
  EXPECT_FALSE(cursor_line_x(0, 1, kPlot));
  EXPECT_FALSE(cursor_line_x(std::nullopt, 5, kPlot));
  // With no points there is nothing to read, whatever the cursor.
  const GraphData empty = build_graph_data(GraphMode::Temperature, {}, {}, {}, {});
  EXPECT_FALSE(scrub_readout(empty, 0));
}

// Widths are estimated as 6.5 x byte count + 8 and entries are placed right to left from the
// plot's right edge, so the second starts 2 x 53.5 = 107 from it.
TEST(GraphLayout, LegendFromTheRightByByteEstimate) {
  const GraphData d = build_graph_data(GraphMode::Temperature, {}, {}, {}, ThemePalette{});
  const auto legend = legend_entries(d, kPlot);
  ASSERT_EQ(legend.size(), 2u);
  // "■ GPU" is 7 bytes (the square is three): 6.5 x 7 + 8 = 53.5.
  EXPECT_EQ(legend[0].text, "■ GPU");
  EXPECT_FLOAT_EQ(legend[0].x, 500.0f - 53.5f);
  EXPECT_EQ(legend[1].text, "■ CPU");
  EXPECT_FLOAT_EQ(legend[1].x, 500.0f - 107.0f);
  // Never left of the plot.
  const auto narrow = legend_entries(d, {{100, 0}, {150, 10}});
  EXPECT_FLOAT_EQ(narrow[1].x, 100.0f);
}

// Five lines split the range into quarters: 30 + 75 / 4 = 48.75 prints as 49. The clock axis with
// no history tops out at 4950.
TEST(GraphLayout, GridLabels) {
  const GraphData temp = build_graph_data(GraphMode::Temperature, {}, {}, {}, {});
  const auto lines = grid_lines(temp, kPlot);
  EXPECT_EQ(lines[0].label, "30°C");
  EXPECT_EQ(lines[1].label, "49°C");  // 48.75
  EXPECT_EQ(lines[4].label, "105°C");
  EXPECT_FLOAT_EQ(lines[0].y, 250.0f);
  EXPECT_FLOAT_EQ(lines[4].y, 50.0f);
  const GraphData clock = build_graph_data(GraphMode::Clock, {}, {}, {}, {});
  EXPECT_EQ(grid_lines(clock, kPlot)[4].label, "4950");
}

// Temperatures print with one decimal (71.25 as 71.2), MAE with two, and the 92.5 cap as 92; the
// learning-curve point count is the mae_history length.
TEST(GraphText, DescriptionsPerMode) {
  TelemetrySample s = sample_at(71.25f, 64.0f, 3200, 1500);
  s.cpu.offset_mv = -45;
  s.gpu.offset_mv = -60;
  s.cpu.cap_pct = 92.5f;
  AlgorithmStatus status;
  status.mae_history.resize(3);
  status.cpu_mae_c = 1.234f;
  EXPECT_EQ(graph_description(GraphMode::Temperature, s, status), "CPU 71.2°C, GPU 64.0°C");
  EXPECT_EQ(graph_description(GraphMode::Clock, s, status), "CPU 3200 MHz, GPU 1500 MHz");
  EXPECT_EQ(graph_description(GraphMode::Offset, s, status), "CPU -45 mV, GPU -60 mV");
  EXPECT_EQ(graph_description(GraphMode::LearnCurve, s, status), "3 points, CPU MAE 1.23°C");
  EXPECT_EQ(graph_description(GraphMode::VfCurve, s, status), "Undervolt -45 mV, clock cap 92%");
}

// Thirty samples, but only the newest 24 are listed, newest first: row 0 is t29 (60 + 29 = 89 °C)
// and row 23 is t6.
TEST(GraphTable, HistoryRowsNewestFirstAtMost24) {
  SampleHistory history;
  for (int i = 0; i < 30; ++i) {
    TelemetrySample s =
        sample_at(60.0f + static_cast<float>(i), 50.0f, 3000 + static_cast<std::uint32_t>(i), 1500);
    s.time_label = format("t{}", i);
    s.cpu.offset_mv = -10;
    s.gpu.offset_mv = -20;
    s.thermal_mode = ThermalMode::SustainedUv;
    history.push_back(s);
  }
  const GraphTable t = build_graph_table(GraphMode::Clock, history, history.back(), {});
  EXPECT_EQ(t.headers[0], "TIME");
  EXPECT_EQ(t.headers[1], "CPU °C / MHz");
  EXPECT_EQ(t.headers[4], "MODE");
  ASSERT_EQ(t.rows.size(), 24u);
  EXPECT_EQ(t.rows[0][0], "t29");
  EXPECT_EQ(t.rows[0][1], "89.0°C / 3029 MHz");
  EXPECT_EQ(t.rows[0][2], "50.0°C / 1500 MHz");
  EXPECT_EQ(t.rows[0][3], "-10 / -20 mV");
  EXPECT_EQ(t.rows[0][4], "SUSTAINED UV");
  EXPECT_EQ(t.rows[23][0], "t6");
}

// Rows run newest entry first; the gain carries an explicit sign and two decimals, and the last
// column three decimals (0.12345 to 0.123).
TEST(GraphTable, LearningCurveRows) {
  AlgorithmStatus status;
  status.mae_history = {{100, 2.5f, 3.25f, -1.5f, 0.12345f}, {200, 1.0f, 1.5f, 0.0f, 2.0f}};
  const GraphTable t = build_graph_table(GraphMode::LearnCurve, {}, {}, status);
  EXPECT_EQ(t.headers[4], "||W||");
  ASSERT_EQ(t.rows.size(), 2u);
  EXPECT_EQ(t.rows[0],
            (std::array<std::string, 5>{"200", "1.00 °C", "1.50 °C", "+0.00%", "2.000"}));
  EXPECT_EQ(t.rows[1],
            (std::array<std::string, 5>{"100", "2.50 °C", "3.25 °C", "-1.50%", "0.123"}));
}

// Eleven rows at 0%, 10% .. 100% regardless of the 50% cap. At 0% the undervolt 720 - 200 = 520 is
// held at 550, so the shown difference is -170; at 100% 1300 - 200 = 1100 keeps the full -200.
TEST(GraphTable, VfRowsIgnoreTheCapTruncation) {
  TelemetrySample latest;
  latest.cpu.offset_mv = -200;
  latest.cpu.cap_pct = 50.0f;
  const GraphTable t = build_graph_table(GraphMode::VfCurve, {}, latest, {});
  EXPECT_EQ(t.headers[0], "FREQ %");
  ASSERT_EQ(t.rows.size(), 11u);
  // f = 0: stock 720, undervolt clamped at 550.
  EXPECT_EQ(t.rows[0], (std::array<std::string, 5>{"0%", "720 mV", "550 mV", "-170 mV", "50%"}));
  EXPECT_EQ(t.rows[10],
            (std::array<std::string, 5>{"100%", "1300 mV", "1100 mV", "-200 mV", "50%"}));
}

}  // namespace
}  // namespace corvane

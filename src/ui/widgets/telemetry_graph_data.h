#pragma once
// The data side of the telemetry graph: the two series of each channel with their
// y range and unit, the V/F curves and the live operating point, scrubbing, the readout,
// the legend layout, the spoken description and the table rows. No drawing here.

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/app_config.h"
#include "daemon/algorithm_status.h"
#include "daemon/telemetry_sample.h"
#include "ui/geometry.h"
#include "ui/paint/color.h"
#include "ui/widgets/graph_mode.h"

namespace corvane {

using SampleHistory = std::deque<TelemetrySample>;

struct GraphSeries {
  std::string_view name;
  Rgba color;
  std::vector<float> values;
  // V/F curve only: each point's horizontal position, 0 to 1. Empty otherwise (points
  // are spread evenly).
  std::vector<float> xs;
};

struct GraphData {
  GraphMode mode = GraphMode::Temperature;
  float y_min = 0.0f;
  float y_max = 1.0f;
  std::string_view unit;
  std::array<GraphSeries, 2> series;
  std::size_t n = 0;  // points of the channel: the scrub range
};

// Top of the clock channel: ceil(1.1 x max(3000, largest clock in the history)), or 4950
// without samples.
float clock_axis_max(const SampleHistory& history);

GraphData build_graph_data(GraphMode mode, const SampleHistory& history,
                           const TelemetrySample& latest, const AlgorithmStatus& status,
                           const ThemePalette& palette);

// The spoken summary of the chart ("CPU 71.3°C, GPU 64.0°C" ...), in the units drawn.
std::string graph_description(GraphMode mode, const TelemetrySample& latest,
                              const AlgorithmStatus& status);

// The plot area of the chart rectangle: inset 42 left and right, 18 above and below.
Rect plot_area(const Rect& chart);

// Screen position of point j of a series.
Vec2 series_point(const GraphData& data, const GraphSeries& series, std::size_t j,
                  const Rect& plot);

// The V/F channel's live operating point on the screen.
Vec2 operating_point(const TelemetrySample& latest, const Rect& plot);

struct ScrubKeys {
  bool left = false;
  bool right = false;
  bool home = false;
  bool end = false;
};

// One keyboard step (at most one per frame): Left, else Right, else Home, else End.
std::optional<std::size_t> scrub_with_keys(std::optional<std::size_t> cursor, std::size_t n,
                                           const ScrubKeys& keys);

// The cursor under the pointer when it lies inside the plot (edges included) and there
// are at least two points; otherwise the cursor unchanged.
std::optional<std::size_t> scrub_with_pointer(std::optional<std::size_t> cursor, std::size_t n,
                                              Vec2 pointer, const Rect& plot);

// "CPU: 71.3°C  |  GPU: 64.0°C" for the cursor; none without a cursor or points.
std::optional<std::string> scrub_readout(const GraphData& data, std::optional<std::size_t> cursor);

// Horizontal position of the cursor line; none unless a cursor is set and n > 1.
std::optional<float> cursor_line_x(std::optional<std::size_t> cursor, std::size_t n,
                                   const Rect& plot);

struct LegendEntry {
  std::string text;  // "■ CPU"
  float x = 0.0f;
  Rgba color;
};

// Laid out from the plot's right edge leftwards, series 2 first, widths estimated from
// the byte length.
std::vector<LegendEntry> legend_entries(const GraphData& data, const Rect& plot);

// Grid line k (0 to 4): its y and label.
struct GridLine {
  float y = 0.0f;
  std::string label;
};
std::array<GridLine, 5> grid_lines(const GraphData& data, const Rect& plot);

struct GraphTable {
  std::array<std::string_view, 5> headers;
  std::vector<std::array<std::string, 5>> rows;
  // What each row shows, one per row: the sample's time stamp, the learning point's
  // sample count, the curve point's index. A row keeps its accessible id by it while
  // newer rows push it down.
  std::vector<std::uint64_t> row_keys;
};

inline constexpr std::size_t kGraphTableMaxRows = 24;

GraphTable build_graph_table(GraphMode mode, const SampleHistory& history,
                             const TelemetrySample& latest, const AlgorithmStatus& status);

}  // namespace corvane

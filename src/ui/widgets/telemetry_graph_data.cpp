/*
 * Turns the sample history, the latest sample and the learning status into chart data for one
 * graph mode, then maps that data to screen positions, scrub cursors, readouts, legend and grid
 * labels, and an accessible table. build_graph_data fills a GraphData whose y range, unit and two
 * series every later helper reads. Its n is the scrub range that scrub_with_keys,
 * scrub_with_pointer and cursor_line_x take as their point count. Nothing here draws, so each
 * function depends only on its arguments.
 */
#include "ui/widgets/telemetry_graph_data.h"

#include <algorithm>
#include <cmath>

#include "config/limits.h"
#include "core/text_format.h"

namespace corvane {
namespace {

// Stock voltage in mV for a clock fraction f from 0 to 1. f=0 gives 720 and f=1 gives 1300, while
// f=0.5 gives 580·0.429+720 ≈ 969, so the curve bows below a straight line.
float stock_vf_mv(float f) { return 580.0f * std::pow(f, 1.22f) + 720.0f; }

// A NaN cap means no cap, so the undervolt curve runs the full width.
float cap_fraction(const TelemetrySample& latest) {
  const float c = latest.cpu.cap_pct / 100.0f;
  if (std::isnan(c)) return 1.0f;
  // A cap in percent as a fraction of the maximum clock: within the caps ever written.
  return std::clamp(c, limits::kClockCapPct.min / 100.0f, limits::kClockCapPct.max / 100.0f);
}

// NaN maps to 0, so a NaN position or value lands on the plot's left or bottom edge instead of
// reaching screen coordinates.
float clamp01(float v) {
  if (std::isnan(v)) return 0.0f;
  return std::clamp(v, 0.0f, 1.0f);
}

// One float per sample in the deque's order, oldest first; integer fields such as MHz are
// converted to float.
template <class Get>
std::vector<float> history_values(const SampleHistory& history, Get get) {
  std::vector<float> out;
  out.reserve(history.size());
  for (const TelemetrySample& s : history) out.push_back(static_cast<float>(get(s)));
  return out;
}

}  // namespace

// For example, a history peaking at 4200 MHz gives ceil(4620) = 4620, while a history that never
// passes 3000 still gets a 3300 axis.
float clock_axis_max(const SampleHistory& history) {
  if (history.empty()) return 4950.0f;
  std::uint32_t largest = 3000;
  for (const TelemetrySample& s : history) {
    largest = std::max({largest, s.cpu_mhz, s.cpu_max_mhz, s.gpu_mhz});
  }
  return std::ceil(1.1f * static_cast<float>(largest));
}

// The three history modes give one value per sample in each series. LearnCurve takes one pair per
// MaePoint, and VfCurve computes 16 points from the latest sample alone. The series names are
// string literals, so the views stay valid.
GraphData build_graph_data(GraphMode mode, const SampleHistory& history,
                           const TelemetrySample& latest, const AlgorithmStatus& status,
                           const ThemePalette& p) {
  GraphData d;
  d.mode = mode;
  GraphSeries& s1 = d.series[0];
  GraphSeries& s2 = d.series[1];
  switch (mode) {
    case GraphMode::Temperature:
      d.y_min = 30.0f, d.y_max = 105.0f, d.unit = "°C";
      s1 = {"CPU",
            opaque(p.cpu_color),
            history_values(history, [](auto& s) { return s.cpu_temp_c; }),
            {}};
      s2 = {"GPU",
            opaque(p.gpu_color),
            history_values(history, [](auto& s) { return s.gpu_temp_c; }),
            {}};
      // Both series have one value per sample, so a single cursor index addresses the same sample
      // in each.
      d.n = history.size();
      break;
    case GraphMode::Clock:
      // The unit stays empty because the series names already carry MHz, so the readout prints
      // "CPU MHz: 3200.0".
      d.y_min = 0.0f, d.y_max = clock_axis_max(history), d.unit = "";
      s1 = {"CPU MHz",
            opaque(p.cpu_color),
            history_values(history, [](auto& s) { return s.cpu_mhz; }),
            {}};
      s2 = {"GPU MHz",
            opaque(p.gpu_color),
            history_values(history, [](auto& s) { return s.gpu_mhz; }),
            {}};
      d.n = history.size();
      break;
    case GraphMode::Offset:
      d.y_min = static_cast<float>(limits::kOffsetMv.min);
      d.y_max = static_cast<float>(limits::kOffsetMv.max);
      d.unit = "mV";
      s1 = {"CPU mV",
            opaque(p.voltage_offset_color),
            history_values(history, [](auto& s) { return s.cpu.offset_mv; }),
            {}};
      s2 = {"GPU mV",
            opaque(p.gpu_color),
            history_values(history, [](auto& s) { return s.gpu.offset_mv; }),
            {}};
      d.n = history.size();
      break;
    // MAE in °C and gain in percent share one -5 to 25 axis.
    case GraphMode::LearnCurve: {
      d.y_min = -5.0f, d.y_max = 25.0f, d.unit = "";
      s1 = {"MAE °C", opaque(p.accent_secondary), {}, {}};
      s2 = {"GAIN %", opaque(p.voltage_offset_color), {}, {}};
      for (const MaePoint& point : status.mae_history) {
        s1.values.push_back(point.cpu_mae_c);
        s2.values.push_back(point.clock_gain_pct);
      }
      d.n = status.mae_history.size();
      break;
    }
    // The stock curve spans x from 0 to 1, but the undervolt curve's x stops at the cap. With cap
    // 0.8, points i=12 to 15 all sit at x=0.8, so the undervolt curve ends there. Values are
    // clamped to 550–1380, and series_point clamps anything above the 1350 axis top to the top
    // edge.
    case GraphMode::VfCurve: {
      d.y_min = 550.0f, d.y_max = 1350.0f, d.unit = "mV";
      s1 = {"STOCK V/F", opaque(p.text_muted), {}, {}};
      s2 = {"UNDERVOLT", opaque(p.voltage_offset_color), {}, {}};
      const float offset = static_cast<float>(latest.cpu.offset_mv);
      const float cap = cap_fraction(latest);
      for (int i = 0; i < 16; ++i) {
        const float f = static_cast<float>(i) / 15.0f;
        s1.xs.push_back(f);
        s1.values.push_back(stock_vf_mv(f));
        const float g = std::min(f, cap);
        s2.xs.push_back(g);
        s2.values.push_back(std::clamp(stock_vf_mv(g) + offset, 550.0f, 1380.0f));
      }
      d.n = 16;
      break;
    }
  }
  return d;
}

// This reads the latest sample and status only, not the history; LearnCurve reports
// status.cpu_mae_c, not the last history point.
std::string graph_description(GraphMode mode, const TelemetrySample& latest,
                              const AlgorithmStatus& status) {
  switch (mode) {
    case GraphMode::Temperature:
      return format("CPU {:.1f}°C, GPU {:.1f}°C", latest.cpu_temp_c, latest.gpu_temp_c);
    case GraphMode::Clock: return format("CPU {} MHz, GPU {} MHz", latest.cpu_mhz, latest.gpu_mhz);
    case GraphMode::Offset:
      return format("CPU {} mV, GPU {} mV", latest.cpu.offset_mv, latest.gpu.offset_mv);
    case GraphMode::LearnCurve:
      return format("{} points, CPU MAE {:.2f}°C", status.mae_history.size(), status.cpu_mae_c);
    case GraphMode::VfCurve:
      return format("Undervolt {} mV, clock cap {:.0f}%", latest.cpu.offset_mv, latest.cpu.cap_pct);
  }
  return {};
}

Rect plot_area(const Rect& chart) {
  return {{chart.min.x + 42.0f, chart.min.y + 18.0f}, {chart.max.x - 42.0f, chart.max.y - 18.0f}};
}

// With xs, x is the clamped xs entry, and an index past the end uses the last entry. Without xs,
// points are spaced j/(m-1), and a single point sits at the centre. The 0.001 floor keeps the
// division finite when y_min equals y_max. For example, 67.5 °C on the 30–105 axis gives t=0.5,
// half height. An index past the last value reuses it, and an empty series draws at y_min.
Vec2 series_point(const GraphData& data, const GraphSeries& series, std::size_t j,
                  const Rect& plot) {
  const std::size_t m = series.values.size();
  float x;
  if (!series.xs.empty()) {
    x = plot.min.x + clamp01(series.xs[std::min(j, series.xs.size() - 1)]) * plot.width();
  } else if (m <= 1) {
    x = plot.center().x;
  } else {
    x = plot.min.x + (static_cast<float>(j) / static_cast<float>(m - 1)) * plot.width();
  }
  const float value = m == 0 ? data.y_min : series.values[std::min(j, m - 1)];
  const float t = clamp01((value - data.y_min) / std::max(data.y_max - data.y_min, 0.001f));
  return {x, plot.max.y - t * plot.height()};
}

Vec2 operating_point(const TelemetrySample& latest, const Rect& plot) {
  const float clock = static_cast<float>(std::max(latest.cpu_mhz, latest.cpu.clock_limit_mhz));
  const float top = static_cast<float>(std::max({3200u, latest.cpu.max_mhz, latest.cpu_max_mhz}));
  float f = clock / top;
  f = std::isnan(f) ? 0.15f : std::clamp(f, 0.15f, 1.0f);
  const float v =
      std::clamp(580.0f * f + 720.0f + static_cast<float>(latest.cpu.offset_mv), 550.0f, 1380.0f);
  return {plot.min.x + f * plot.width(),
          plot.max.y - clamp01((v - 550.0f) / 800.0f) * plot.height()};
}

// Left stops at 0 and Right stops at n-1, while End clears the cursor. With no key pressed the
// cursor is returned as it came, even out of range. For example, with no cursor and n=10, Left
// gives 8 and Right gives 9.
std::optional<std::size_t> scrub_with_keys(std::optional<std::size_t> cursor, std::size_t n,
                                           const ScrubKeys& keys) {
  if (n == 0) return cursor;
  // A cursor left beyond the end (the history shrank) steps from the last point, so the
  // first press moves visibly.
  const std::size_t k = std::min(cursor.value_or(n - 1), n - 1);
  if (keys.left) return k == 0 ? 0 : k - 1;
  if (keys.right) return std::min(k + 1, n - 1);
  if (keys.home) return std::size_t{0};
  if (keys.end) return std::nullopt;
  return cursor;
}

std::optional<std::size_t> scrub_with_pointer(std::optional<std::size_t> cursor, std::size_t n,
                                              Vec2 pointer, const Rect& plot) {
  // With one point or none there is nothing to choose between, so the cursor stays as it is.
  if (n <= 1 || !plot.contains(pointer)) return cursor;
  // The width floor of 1 keeps the division finite for a degenerate plot.
  const float t = clamp01((pointer.x - plot.min.x) / std::max(plot.width(), 1.0f));
  // Floor, not round: with n=5 and the pointer at 60% of the width, t·4=2.4 picks index 2, and the
  // right edge picks n-1.
  const auto index = static_cast<std::size_t>(std::floor(t * static_cast<float>(n - 1)));
  return std::min(index, n - 1);
}

// Each series clamps the cursor to its own length, and an empty series is skipped. The unit
// follows the value directly, so it is empty in Clock mode.
std::optional<std::string> scrub_readout(const GraphData& data, std::optional<std::size_t> cursor) {
  if (!cursor) return std::nullopt;
  std::vector<std::string> entries;
  for (const GraphSeries& series : data.series) {
    if (series.values.empty()) continue;
    const std::size_t j = std::min(*cursor, series.values.size() - 1);
    entries.push_back(format("{}: {:.1f}{}", series.name, series.values[j], data.unit));
  }
  if (entries.empty()) return std::nullopt;
  if (entries.size() == 1) return entries[0];
  return format("{}  |  {}", entries[0], entries[1]);
}

// This uses the even j/(n-1) spacing that series_point uses for series without xs.
std::optional<float> cursor_line_x(std::optional<std::size_t> cursor, std::size_t n,
                                   const Rect& plot) {
  if (!cursor || n <= 1) return std::nullopt;
  const float at = static_cast<float>(std::min(*cursor, n - 1));
  return plot.min.x + plot.width() * at / static_cast<float>(n - 1);
}

std::vector<LegendEntry> legend_entries(const GraphData& data, const Rect& plot) {
  std::vector<LegendEntry> out;
  float pen = plot.max.x;
  for (int i = 1; i >= 0; --i) {
    const GraphSeries& series = data.series[static_cast<std::size_t>(i)];
    std::string text = format("■ {}", series.name);
    pen -= 6.5f * static_cast<float>(text.size()) + 8.0f;
    out.push_back({std::move(text), std::max(pen, plot.min.x), series.color});
  }
  return out;
}

// k=0 is the bottom line, labelled y_min, and k=4 is the top, labelled y_max. The VfCurve axis
// gives 550, 750, 950, 1150 and 1350.
std::array<GridLine, 5> grid_lines(const GraphData& data, const Rect& plot) {
  std::array<GridLine, 5> out;
  for (int k = 0; k <= 4; ++k) {
    const float frac = static_cast<float>(k) / 4.0f;
    out[static_cast<std::size_t>(k)] = {
        plot.max.y - plot.height() * frac,
        format("{:.0f}{}", data.y_min + frac * (data.y_max - data.y_min), data.unit)};
  }
  return out;
}

// The three history modes share one table that shows every channel at once. Iteration runs newest
// first and stops at kGraphTableMaxRows, with row_keys kept parallel to rows.
GraphTable build_graph_table(GraphMode mode, const SampleHistory& history,
                             const TelemetrySample& latest, const AlgorithmStatus& status) {
  GraphTable table;
  switch (mode) {
    case GraphMode::Temperature:
    case GraphMode::Clock:
    case GraphMode::Offset: {
      table.headers = {"TIME", "CPU °C / MHz", "GPU °C / MHz", "CPU/GPU mV", "MODE"};
      std::size_t count = 0;
      for (auto it = history.rbegin(); it != history.rend() && count < kGraphTableMaxRows;
           ++it, ++count) {
        const TelemetrySample& s = *it;
        table.rows.push_back({s.time_label, format("{:.1f}°C / {} MHz", s.cpu_temp_c, s.cpu_mhz),
                              format("{:.1f}°C / {} MHz", s.gpu_temp_c, s.gpu_mhz),
                              format("{} / {} mV", s.cpu.offset_mv, s.gpu.offset_mv),
                              std::string(display_name(s.thermal_mode))});
        table.row_keys.push_back(s.timestamp_ms);
      }
      break;
    }
    case GraphMode::LearnCurve: {
      table.headers = {"SAMPLE", "CPU MAE", "GPU MAE", "GAIN %", "||W||"};
      std::size_t count = 0;
      const auto& points = status.mae_history;
      for (auto it = points.rbegin(); it != points.rend() && count < kGraphTableMaxRows;
           ++it, ++count) {
        table.rows.push_back({format("{}", it->samples_trained), format("{:.2f} °C", it->cpu_mae_c),
                              format("{:.2f} °C", it->gpu_mae_c),
                              format("{:+.2f}%", it->clock_gain_pct),
                              format("{:.3f}", it->weight_norm)});
        table.row_keys.push_back(it->samples_trained);
      }
      break;
    }
    // There are 11 rows at 0%, 10% … 100%. The undervolt value ignores the cap, and only the clamp
    // moves the delta off the offset. At 0% with a -200 offset, 520 is raised to 550, so DELTA
    // shows -170.
    case GraphMode::VfCurve: {
      table.headers = {"FREQ %", "STOCK mV", "UV mV", "DELTA mV", "CAP"};
      const float offset = static_cast<float>(latest.cpu.offset_mv);
      for (int k = 0; k <= 10; ++k) {
        const float f = static_cast<float>(k) / 10.0f;
        const float stock = stock_vf_mv(f);
        const float uv = std::clamp(stock + offset, 550.0f, 1380.0f);
        table.rows.push_back({format("{:.0f}%", 100.0f * f), format("{:.0f} mV", stock),
                              format("{:.0f} mV", uv), format("{:+.0f} mV", uv - stock),
                              format("{:.0f}%", latest.cpu.cap_pct)});
        table.row_keys.push_back(static_cast<std::uint64_t>(k));
      }
      break;
    }
  }
  return table;
}

}  // namespace corvane

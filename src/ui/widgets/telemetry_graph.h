#pragma once
// The oscilloscope-style instrument: a header with a chart/table toggle, then either a
// chart (grid, axis labels, two series, legend, cursor and readout, keyboard and pointer
// scrubbing) or a table of the same data. The table flag and the scrub cursor belong to
// the caller and persist across frames.

#include <cstddef>
#include <optional>
#include <string_view>

#include "config/app_config.h"
#include "daemon/algorithm_status.h"
#include "ui/widgets/graph_mode.h"
#include "ui/widgets/telemetry_graph_data.h"
#include "ui/widgets/ui_context.h"

namespace corvane {

inline constexpr float kGraphMinWidth = 220.0f;

struct TelemetryGraphInput {
  std::string_view graph_id;  // e.g. "home_main_graph"
  GraphMode mode = GraphMode::Temperature;
  const SampleHistory* history = nullptr;
  const TelemetrySample* latest = nullptr;
  const AlgorithmStatus* status = nullptr;
  float height = 220.0f;
};

void draw_telemetry_graph(const UiContext& ui, const TelemetryGraphInput& input, bool& table_view,
                          std::optional<std::size_t>& scrub);

}  // namespace corvane

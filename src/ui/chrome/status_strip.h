#pragma once
// The one-line bottom panel: coloured segments summarising the controller's state and
// the time of the latest sample.

#include <cstdint>

#include "daemon/telemetry_sample.h"
#include "ui/widgets/ui_context.h"

namespace corvane {

inline constexpr const char* kStatusStripPanelId = "corvane_status_strip";

// Draws into the current Dear ImGui window (the bottom panel, no padding); its whole
// rectangle is the strip.
// `poll_interval_ms` is the configured poll interval the first segment shows.
void draw_status_strip(const UiContext& ui, std::uint64_t poll_interval_ms,
                       const TelemetrySample& latest);

}  // namespace corvane

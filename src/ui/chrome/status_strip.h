#pragma once
// The one-line bottom panel: coloured segments summarising the controller's state and
// the time of the latest sample.

#include "config/app_config.h"
#include "hardware/telemetry_sample.h"
#include "ui/widgets/ui_context.h"

namespace corvane {

inline constexpr const char* kStatusStripPanelId = "corvane_status_strip";

// Draws into the current Dear ImGui window (the bottom panel, no padding); its whole
// rectangle is the strip.
void draw_status_strip(const UiContext& ui, const AppConfig& config, const TelemetrySample& latest);

}  // namespace corvane

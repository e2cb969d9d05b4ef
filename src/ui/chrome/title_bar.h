#pragma once
// The window's own caption, drawn into the top panel: drag to move, double-click to
// maximise, brand mark, thermal-mode pill, temperature readout and the four window
// buttons.

#include <vector>

#include "config/app_config.h"
#include "daemon/telemetry_sample.h"
#include "ui/actions/ui_action.h"
#include "ui/widgets/ui_context.h"

namespace corvane {

inline constexpr const char* kTitleBarButtonLabels[4] = {
    "Minimize to tray", "Minimize window", "Maximize or restore window", "Close window"};

// Draws into the current Dear ImGui window (the top panel: no padding, 38 high); its whole
// rectangle is the bar. Window commands (drag, minimise, maximise) go to `ui.window`.
// `close_to_tray` (the system setting) makes the close button hide the window.
void draw_title_bar(const UiContext& ui, const TelemetrySample& latest, bool close_to_tray,
                    std::vector<UiAction>& actions);

}  // namespace corvane

#pragma once
// The navigation rail (left panel): one row per page, the current one marked, and at its
// foot the emergency "RESET TO STOCK" button and a small status block.

#include <string>
#include <vector>

#include "config/app_config.h"
#include "daemon/shared_state.h"
#include "ui/actions/ui_action.h"
#include "ui/page.h"
#include "ui/paint/color.h"
#include "ui/widgets/ui_context.h"

namespace corvane {

inline constexpr float kNavRailWidth = 212.0f;
inline constexpr float kNavRailCompactWidth = 56.0f;
inline constexpr float kNavRowHeight = 38.0f;
// The rail panel's inner margins.
inline constexpr float kNavRailMarginX = 6.0f;
inline constexpr float kNavRailMarginY = 10.0f;

// "NVML: OFF" (not loaded, whatever else), "NVML: RO", "NVML: RW".
std::string_view nvml_status_text(const HardwareInfo& hardware);
// "PWR: OK" or "PWR: N/A".
std::string_view power_plan_status_text(const HardwareInfo& hardware);

// Draws into the current Dear ImGui window (the left panel with its margins). Writes the
// chosen page into `page`.
void draw_nav_rail(const UiContext& ui, bool compact, Page& page, const SharedState& snapshot,
                   std::vector<UiAction>& actions);

// The foot of the rail, laid out from the bottom of the rail's content area upwards.
void draw_rail_footer(const UiContext& ui, bool compact, const SharedState& snapshot,
                      std::vector<UiAction>& actions, Rgba rule_color);

}  // namespace corvane

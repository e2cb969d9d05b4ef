#pragma once
// The window's main area: the backdrop hatch, one vertical scroll area, the notice banner
// and the cards of the current page in their fixed order.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/app_config.h"
#include "config/autostart_status.h"
#include "daemon/shared_state.h"
#include "ui/actions/ui_action.h"
#include "ui/page.h"
#include "ui/views/view_context.h"
#include "ui/views/view_state.h"
#include "ui/widgets/ui_context.h"

namespace corvane {

// The APPEARANCE page uses two columns from this content width on.
inline constexpr float kAppearanceTwoColumnWidth = 920.0f;
// The central panel's inner margins.
inline constexpr float kCentralMarginX = 14.0f;
inline constexpr float kCentralMarginY = 12.0f;

// Draws into the current Dear ImGui window (the central panel with its margins).
// `notice` is the one-line notice while it is to be shown (younger than 6 s), else none.
void draw_central_panel(const UiContext& ui, Page page, AppConfig& config,
                        std::vector<UiAction>& actions, const AutostartStatus& autostart,
                        std::optional<std::string_view> notice, ViewState& view_state,
                        const SharedState& snapshot, bool tray_available = true);

// The scroll area's content: the notice, then the current page.
void route_view(ViewContext& view, Page page, std::optional<std::string_view> notice);

// The line above the page of an instance that may not write, for as long as it runs:
// "Read-only instance ({}): Simulation only, and nothing changed here is saved. Quit and start
// Corvane again once the lock is free to control the hardware."
std::string read_only_line_text(std::string_view reason);

// The notice text as a 12 pt label in `text_primary`.
void draw_notice_banner(const UiContext& ui, std::string_view notice, Rgb text_primary);

// Fills the 20 hex texts from `palette` ("#RRGGBB") when none were made yet or the palette
// changed since; returns whether it did.
bool refresh_hex_texts(ViewState& view_state, const ThemePalette& palette);

// The badge of the router's own cards.
std::string_view control_gate_badge(ControlMode mode);
std::string_view neural_predictor_badge(bool enabled);
// The SETTINGS page opens with the boot-canary notice while either flag is set, and while a
// failed automatic stock restore waits for its next attempt.
bool shows_boot_notice(const SharedState& snapshot);
// The notice card's badge: "SAFE STOCK ACTIVE" after a boot recovery or with a watchdog
// lock, "STOCK RESTORE PENDING" while only a failed stock restore waits for its retry.
std::string_view boot_notice_badge(const SharedState& snapshot);

}  // namespace corvane

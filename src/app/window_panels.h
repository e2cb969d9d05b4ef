#pragma once
// The window's four panels (title bar, status strip, navigation rail, central view) and
// the outline along the window's edge, drawn from one frame's context.

#include "app/frame_context.h"
#include "ui/widgets/ui_context.h"

namespace corvane {

inline constexpr const char* kTitleBarPanelId = "corvane_title_bar";
inline constexpr const char* kNavRailPanelId = "corvane_nav_rail_panel";
inline constexpr const char* kCentralPanelId = "corvane_central_panel";

// Title bar, status strip, rail and central panel, in this order, each in the working
// configuration's colours.
void draw_window_panels(const UiContext& ui, FrameContext& frame);

// A rectangle along the whole window's edge on the foreground layer: 1 point in `border`,
// or 1.5 points in `text_primary` with high contrast.
void draw_window_outline(const UiContext& ui);

}  // namespace corvane

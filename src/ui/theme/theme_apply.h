#pragma once
// Turns the configuration's palette and accessibility settings into Dear ImGui's style
// and the window's zoom, at the start of every visible frame. The style is installed by
// value, so the work is skipped while nothing that feeds it has changed.

#include <cstdint>

#include <imgui.h>

#include "config/app_config.h"
#include "ui/theme/theme_style.h"
#include "ui/host/window_context.h"

namespace corvane {

struct ThemeCache {
  float ui_scale = 0.0f;           // as last applied, before clamping
  std::uint8_t high_contrast = 2;  // 0 or 1 as last applied; 2: nothing applied yet
  bool reduced_motion = false;     // the effective flag as last applied
  ThemePalette palette;
  ThemeStyle style;  // the widget style built from the above
};

// The theme's style in Dear ImGui's terms, starting from its stock dark or light style.
ImGuiStyle imgui_style_for(const ThemeStyle& theme);

// Applies the theme unless the cache says it is current; true when it applied. The zoom
// goes to `window` when it differs from the window's (null: no zoom change).
bool apply_theme(ThemeCache& cache, const AppConfig& config, bool os_reduced_motion,
                 WindowContext* window);

}  // namespace corvane

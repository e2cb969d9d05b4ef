#pragma once
// A small read-out box: a caption over a larger coloured value on a dark tile.

#include <string_view>

#include "config/app_config.h"
#include "ui/paint/color.h"
#include "ui/widgets/ui_context.h"

namespace corvane {

inline constexpr float kMetricTileMinWidth = 110.0f;
inline constexpr float kMetricTileHeight = 44.0f;

void metric_tile(const UiContext& ui, std::string_view caption, std::string_view value,
                 Rgba value_color);

}  // namespace corvane

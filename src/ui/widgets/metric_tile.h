#pragma once
// A small read-out box: a caption over a larger coloured value on a dark tile.

#include <span>
#include <string>
#include <string_view>

#include "config/app_config.h"
#include "ui/paint/color.h"
#include "ui/widgets/ui_context.h"

namespace corvane {

inline constexpr float kMetricTileMinWidth = 110.0f;
inline constexpr float kMetricTileHeight = 44.0f;

void metric_tile(const UiContext& ui, std::string_view caption, std::string_view value,
                 Rgba value_color);

// The width a tile needs to hold its caption and value whole (never below the minimum):
// rows of tiles take as many columns as give each tile this width.
float metric_tile_width(const UiContext& ui, std::string_view caption, std::string_view value);

struct MetricTileText {
  std::string_view caption;
  std::string value;
  Rgba value_color;
};

// A row of tiles in equal columns, as many side by side as leave every tile the width its
// texts need (the widest they have been, so that the row does not rewrap as a value
// shrinks again); the others wrap onto rows below. Item i keeps the id columns() gives it.
void metric_tile_row(const UiContext& ui, std::span<const MetricTileText> tiles);

}  // namespace corvane

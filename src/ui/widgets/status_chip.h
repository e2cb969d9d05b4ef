#pragma once
// The small thermal-stage badge: a tinted 72 x 20 pill with the stage icon and word.

#include "config/app_config.h"
#include "hardware/telemetry_sample.h"
#include "ui/geometry.h"
#include "ui/paint/painter.h"

namespace corvane {

inline constexpr Vec2 kStatusChipSize{72.0f, 20.0f};

void status_chip(const Painter& painter, Vec2 top_left, ThermalStage stage,
                 const ThemePalette& palette, bool high_contrast);

}  // namespace corvane

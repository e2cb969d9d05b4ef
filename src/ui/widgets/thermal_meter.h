#pragma once
// The temperature instrument of the Home view's CPU and GPU cards: a large readout, the
// stage chip and a bar from 30 °C to a scale maximum with a threshold tick, tinted and
// hatched by thermal stage.

#include <string>
#include <string_view>

#include "config/app_config.h"
#include "daemon/telemetry_sample.h"
#include "ui/widgets/ui_context.h"

namespace corvane {

inline constexpr float kMeterScaleBottomC = 30.0f;
inline constexpr float kMeterMinWidth = 180.0f;
inline constexpr float kMeterHeight = 46.0f;

struct ThermalMeterInput {
  std::string_view meter_id;  // e.g. "home_cpu_temp"
  std::string_view label;     // read by assistive technology
  float temperature_c = 0.0f;
  float scale_max_c = 100.0f;
  float threshold_c = 90.0f;
  ThermalStage stage = ThermalStage::Cool;
  bool estimated = false;
};

// "71.3°C estimated — Warm, active undervolt recommended (threshold 90°C)".
std::string meter_value_text(const ThermalMeterInput& input);
// "71.3 °C" or "71.3 °C (EST)".
std::string meter_readout(const ThermalMeterInput& input);
// Width of the fill bar for a track of `track_width`: 0 at or below 30 °C, at least 3 px
// once above.
float meter_fill_width(const ThermalMeterInput& input, float track_width);
// Position of the threshold tick as a fraction of the track, 0 to 1.
float meter_threshold_fraction(const ThermalMeterInput& input);

void draw_thermal_meter(const UiContext& ui, const ThermalMeterInput& input);

}  // namespace corvane

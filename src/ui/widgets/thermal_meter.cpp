/*
 * Builds the temperature meter's texts and bar geometry from a ThermalMeterInput and draws it.
 * Temperatures map to a 0–1 fraction between kMeterScaleBottomC and scale_max_c.
 * draw_thermal_meter first reserves its rectangle and publishes an accessible meter node, then
 * paints the readout and stage chip, publishing them as the meter's children 1 and 2. Last it
 * paints the track, a stage-tinted hatched fill, the threshold tick, the outline and a tooltip.
 */
#include "ui/widgets/thermal_meter.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "core/text_format.h"
#include "ui/theme/diagonal_pattern.h"
#include "ui/theme/theme_style.h"
#include "ui/theme/theme_token.h"
#include "ui/theme/type_scale.h"
#include "ui/widgets/form_widgets.h"
#include "ui/widgets/interaction.h"
#include "ui/widgets/status_chip.h"
#include "ui/widgets/thermal_announcer.h"

namespace corvane {
namespace {

// A scale maximum at or below the bottom, or NaN, still yields a range of at least 1 °C, so
// fraction never divides by zero or a negative.
float scale_range(const ThermalMeterInput& in) {
  const float range = in.scale_max_c - kMeterScaleBottomC;
  return std::isnan(range) ? 1.0f : std::max(range, 1.0f);
}

// For example, 65 °C on a 70 °C range gives 0.5, and NaN gives 0.
float fraction(float value_c, float range) {
  const float f = (value_c - kMeterScaleBottomC) / range;
  return std::isnan(f) ? 0.0f : std::clamp(f, 0.0f, 1.0f);
}

struct StageHatch {
  float spacing;
  float opacity_scale;
};

// Hotter stages get denser, stronger hatching; an out-of-range stage falls back to Cool's values.
StageHatch stage_hatch(ThermalStage stage) {
  switch (stage) {
    case ThermalStage::Cool: return {12.0f, 0.75f};
    case ThermalStage::Warm: return {9.0f, 1.15f};
    case ThermalStage::Hot: return {7.0f, 1.55f};
    case ThermalStage::Throttle: return {6.0f, 2.0f};
  }
  return {12.0f, 0.75f};
}

}  // namespace

std::string meter_value_text(const ThermalMeterInput& in) {
  return format("{:.1f}°C{} — {} (threshold {:.0f}°C)", in.temperature_c,
                in.estimated ? " estimated" : "", stage_description(in.stage), in.threshold_c);
}

std::string meter_readout(const ThermalMeterInput& in) {
  return in.estimated ? format("{:.1f} °C (EST)", in.temperature_c)
                      : format("{:.1f} °C", in.temperature_c);
}

float meter_fill_width(const ThermalMeterInput& in, float track_width) {
  const float f = fraction(in.temperature_c, scale_range(in));
  // This also catches exactly 0. The 3 px floor keeps a barely-warm reading visible: 30.5 °C on a
  // 70 °C range over 300 px would be 2.1 px.
  if (!(f > 0.0f)) return 0.0f;
  return std::max(track_width * f, 3.0f);
}

float meter_threshold_fraction(const ThermalMeterInput& in) {
  return fraction(in.threshold_c, scale_range(in));
}

void draw_thermal_meter(const UiContext& ui, const ThermalMeterInput& in) {
  const ThemePalette& p = ui.look().palette;
  const bool hc = ui.look().high_contrast;

  // Only widget_id runs inside the "thermal_meter" id scope; it is popped at once, so later
  // widgets are not scoped.
  ImGui::PushID("thermal_meter");
  const ImGuiID id = widget_id(in.meter_id);
  ImGui::PopID();
  // The meter takes at least kMeterMinWidth even when less room is left.
  const Rect r = allocate_rect({std::max(available_width(), kMeterMinWidth), kMeterHeight});
  const Interaction hover = interact(r, id, Sense::Hover);
  const std::string value_text = meter_value_text(in);

  AccessNode node;
  node.id = id;
  node.role = AccessRole::Meter;
  node.label = std::string(in.label);
  node.value = value_text;
  node.numeric_value = in.temperature_c;
  // The numeric range is the same scale the bar uses.
  node.numeric_min = kMeterScaleBottomC;
  node.numeric_max = in.scale_max_c;
  node.bounds = r;
  ui.publish(std::move(node));

  const Painter painter = ui.painter();
  const float x0 = r.min.x;
  const float y0 = r.min.y;
  const float x1 = r.max.x;
  const std::string readout = meter_readout(in);
  painter.text({x0, y0 + 10.0f}, Anchor::LeftCenter, readout, mono(type_scale::kDisplay),
               opaque(p.text_primary));
  status_chip(painter, {x1 - kStatusChipSize.x, y0}, in.stage, p, hc);
  // The readout and the chip's word as drawn, read as the meter's children (each keeps
  // its node while the temperature and the stage change).
  publish_value_text(
      ui, id, 1, readout,
      painter.text_box({x0, y0 + 10.0f}, Anchor::LeftCenter, readout, mono(type_scale::kDisplay)));
  publish_value_text(ui, id, 2, display_name(in.stage),
                     Rect::from_min_size({x1 - kStatusChipSize.x, y0}, kStatusChipSize));

  // The track spans 25–42 px below the top, and the tick below spans 23–44, so it overhangs the
  // track by 2 px at each end.
  const Rect track{{x0, y0 + 25.0f}, {x1, y0 + 42.0f}};
  painter.rect_filled(track, CornerRadii::all(2.0f), opaque(p.bg));
  const float fill = meter_fill_width(in, x1 - x0);
  if (fill > 0.0f) {
    const Rect bar{track.min, {x0 + fill, track.max.y}};
    const Rgb tint = stage_color(p, static_cast<std::uint8_t>(in.stage));
    // High contrast raises the fill alpha from 130 to 185.
    painter.rect_filled(bar, CornerRadii::all(2.0f), with_alpha(tint, hc ? 185 : 130));
    const StageHatch hatch = stage_hatch(in.stage);
    paint_diagonal_pattern(
        painter, bar, ui.look().pattern, PatternScope::ActiveBars, opaque(p.text_primary), hc,
        PatternOverride{hatch.spacing, std::nullopt, hatch.opacity_scale, false});
  }
  // A threshold above the scale maximum clamps to the track's right end.
  const float tick_x = x0 + (x1 - x0) * meter_threshold_fraction(in);
  painter.line({tick_x, y0 + 23.0f}, {tick_x, y0 + 44.0f}, {1.5f, opaque(p.text_primary)});
  painter.rect_stroke(track, CornerRadii::all(2.0f),
                      {hc ? 1.5f : 1.0f, opaque(outline_color(p, hc))}, StrokePlacement::Inside);
  // The tooltip repeats the accessible value sentence.
  tooltip(hover.hovered, value_text);
}

}  // namespace corvane

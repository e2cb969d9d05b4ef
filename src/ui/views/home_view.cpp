// The HOME page: both domains' thermal cards, four headline tiles, the oscilloscope with
// its channel buttons, the quick policy tiles and the newest entries of the audit log.

#include <imgui.h>

#include <algorithm>
#include <array>
#include <string>

#include "core/text_format.h"
#include "ui/actions/config_edit.h"
#include "ui/theme/spacing.h"
#include "ui/theme/theme_token.h"
#include "ui/theme/type_scale.h"
#include "ui/views/views.h"
#include "ui/widgets/focus_ring.h"
#include "ui/widgets/form_widgets.h"
#include "ui/widgets/instrument_card.h"
#include "ui/widgets/interaction.h"
#include "ui/widgets/layout_widgets.h"
#include "ui/widgets/metric_tile.h"
#include "ui/widgets/telemetry_graph.h"
#include "ui/widgets/thermal_meter.h"

namespace corvane {
namespace {

constexpr float kPolicyTileHeight = 56.0f;
constexpr float kPolicyTileRadius = 2.0f;
constexpr float kTextInset = 10.0f;        // policy tile texts from the tile's left edge
constexpr float kNameRowY = 18.0f;         // first text line's centre from the top
constexpr float kDescriptionRowY = 38.0f;  // second text line's centre from the top
constexpr float kAuditLogHeight = 132.0f;
constexpr std::size_t kShownEvents = 20;

struct PolicyTile {
  ThermalPolicy policy;
  std::string_view description;
};

// In tile order: the left column holds 0 and 2, the right column 1 and 3.
constexpr std::array<PolicyTile, 4> kPolicyTiles{{
    {ThermalPolicy::AutoAdaptive, "Balanced bandit + hysteresis"},
    {ThermalPolicy::Conservative, "Lighter negative mV margin"},
    {ThermalPolicy::MaxCooling, "Earliest thermal clamp"},
    {ThermalPolicy::ManualOverride, "Fixed -mV & clock caps"},
}};

constexpr std::array<GraphMode, 3> kChannels{GraphMode::Temperature, GraphMode::Clock,
                                             GraphMode::Offset};

void thermal_card_body(ViewContext& view, bool cpu) {
  const TelemetrySample& s = view.snapshot.latest;
  const ThemePalette& p = view.ui.look().palette;
  label(view.ui, cpu ? s.cpu_name : s.gpu_name, proportional(type_scale::kLabel),
        opaque(p.text_muted));
  add_space(space::kRow);

  ThermalMeterInput meter;
  meter.meter_id = cpu ? "home_cpu_temp" : "home_gpu_temp";
  meter.label = cpu ? "CPU Package Temperature" : "GPU Core Temperature";
  meter.temperature_c = cpu ? s.cpu_temp_c : s.gpu_temp_c;
  meter.scale_max_c = cpu ? 105.0f : 95.0f;
  meter.threshold_c =
      cpu ? view.config.tuning.target_cpu_temp_c : view.config.tuning.target_gpu_temp_c;
  meter.stage = cpu ? s.cpu_stage : s.gpu_stage;
  meter.estimated = cpu ? s.cpu_estimated : !s.gpu_present;
  draw_thermal_meter(view.ui, meter);
  add_space(space::kGroup);

  const DomainReadout& d = cpu ? s.cpu : s.gpu;
  const MetricTileText tiles[] = {
      {"VOLTAGE OFFSET", format("{} mV", d.offset_mv), opaque(p.voltage_offset_color)},
      {"CLOCK / CAP", format("{} MHz ({:.0f}%)", cpu ? s.cpu_mhz : s.gpu_mhz, d.cap_pct),
       opaque(cpu ? p.cpu_color : p.gpu_color)},
      cpu ? MetricTileText{"VERIFIED FLOOR", format("{} mV", d.verified_stable_mv),
                           opaque(p.text_primary)}
          : MetricTileText{"THROTTLE REASON", s.gpu_throttle_reasons, opaque(p.text_primary)},
  };
  metric_tile_row(view.ui, tiles);
}

void policy_tile(ViewContext& view, const PolicyTile& tile) {
  const Look& look = view.ui.look();
  const ThemePalette& p = look.palette;
  const std::string_view name = display_name(tile.policy);
  const Rect r = allocate_rect({std::max(available_width(), 1.0f), kPolicyTileHeight});
  const Interaction in = interact(r, widget_id(name), Sense::Click);
  const bool selected = view.config.tuning.policy == tile.policy;

  const Painter painter = view.ui.painter();
  const CornerRadii radii = CornerRadii::all(kPolicyTileRadius);
  painter.rect_filled(r, radii, opaque(selected ? p.surface_elevated : p.bg));
  const Stroke outline = selected
                             ? Stroke{1.5f, opaque(p.accent_primary)}
                             : Stroke{1.0f, opaque(look.high_contrast ? p.text_primary : p.border)};
  painter.rect_stroke(r, radii, outline, StrokePlacement::Inside);
  painter.text({r.min.x + kTextInset, r.min.y + kNameRowY}, Anchor::LeftCenter, name,
               mono(type_scale::kSmall), opaque(selected ? p.accent_primary : p.text_primary));
  painter.text({r.min.x + kTextInset, r.min.y + kDescriptionRowY}, Anchor::LeftCenter,
               tile.description, proportional(type_scale::kDetail), opaque(p.text_muted));
  if (!in.disabled && look.shows_ring(in.focus_visible)) paint_focus_ring(painter, r, look);

  AccessNode node;
  node.id = in.id;
  node.role = AccessRole::Button;
  node.label = std::string(name);
  // The description is read as the tile's child text below; as the button's help text
  // too, a reader would speak it twice.
  node.selected = selected;
  node.bounds = r;
  node.focusable = true;
  node.focused = in.has_focus;
  view.ui.publish(std::move(node));
  if (view.ui.access && view.ui.access->enabled()) {
    // The tile's second line, read as its child by clients that read names only.
    const Vec2 size = painter.text_size(tile.description, proportional(type_scale::kDetail));
    const Vec2 at{r.min.x + kTextInset, r.min.y + kDescriptionRowY - size.y * 0.5f};
    view.ui.access->push_parent(in.id);
    publish_text(view.ui, tile.description, {at, {at.x + size.x, at.y + size.y}});
    view.ui.access->pop_parent();
  }

  if (in.clicked) {
    // Also when the tile is already selected: the daemon is told again.
    view.config.tuning.policy = tile.policy;
    apply_config_edit(view.config, view.actions);
    view.actions.push_back(UiAction::Daemon{DaemonCommand{DaemonCommand::SetPolicy{tile.policy}}});
  }
  add_space(space::kRow);
}

void policy_card_body(ViewContext& view) {
  const std::size_t first = view.ui.access ? view.ui.access->size() : 0;
  columns(2, [&](int column) {
    for (std::size_t i = static_cast<std::size_t>(column); i < kPolicyTiles.size(); i += 2) {
      policy_tile(view, kPolicyTiles[i]);
    }
  });
  // Drawn column by column, read row by row as seen.
  if (view.ui.access) view.ui.access->order_by_rows(first);
}

// The id of an entry's row: its own texts, and how many equal entries are older than it
// (counted from the oldest end of the log), so a row keeps its id while newer events push
// it down the list.
AccessId event_row_id(const EventLog& events, std::size_t index) {
  const EventLogEntry& entry = events[index];
  std::size_t older_twins = 0;
  for (std::size_t i = index + 1; i < events.size(); ++i) {
    if (events[i] == entry) ++older_twins;
  }
  return access_id_from_name(format("event_row\x1f{}\x1f{}\x1f{}\x1f{}\x1f{}", entry.time,
                                    entry.category, entry.message, entry.warning, older_twins));
}

void event_row(ViewContext& view, const EventLog& events, std::size_t index) {
  const EventLogEntry& entry = events[index];
  const ThemePalette& p = view.ui.look().palette;
  const ImVec2 start = ImGui::GetCursorScreenPos();
  const std::string tag = format("[{}]", entry.category);
  draw_label(view.ui, entry.time, mono(type_scale::kCaption), opaque(p.text_muted));
  ImGui::SameLine();
  draw_label(view.ui, tag, mono(type_scale::kCaption),
             opaque(entry.warning ? p.temp_warm : p.accent_secondary));
  ImGui::SameLine();
  // The message is an outside text: drawn as is, wrapped at the area's edge.
  const Rect message = draw_label(view.ui, entry.message, proportional(type_scale::kSmall),
                                  opaque(entry.warning ? p.temp_hot : p.text_primary), true);

  // The row's id scans the older entries: built only when a client reads the tree.
  if (!view.ui.access || !view.ui.access->enabled()) return;
  AccessNode node;
  node.id = event_row_id(events, index);
  node.role = AccessRole::Label;
  node.label = format("{} {} {}", entry.time, tag, entry.message);
  node.value = entry.message;
  node.bounds = {{start.x, start.y}, {message.max.x, std::max(message.max.y, start.y + 1.0f)}};
  view.ui.publish(std::move(node));
}

void audit_log_body(ViewContext& view) {
  const ThemePalette& p = view.ui.look().palette;
  const ScrollArea area("audit_log_scroll", kAuditLogHeight, ScrollHeight::Fixed);
  const EventLog& events = view.snapshot.events;
  if (events.empty()) {
    label(view.ui, "No hardware or safety events recorded yet.", mono(type_scale::kSmall),
          opaque(p.text_muted));
    return;
  }
  for (std::size_t i = 0; i < events.size() && i < kShownEvents; ++i) {
    const IdScope row(static_cast<int>(i));
    event_row(view, events, i);
  }
}

}  // namespace

void home_thermal_columns(ViewContext& view) {
  const TelemetrySample& s = view.snapshot.latest;
  card_columns(2, [&](int i) {
    const bool cpu = i == 0;
    const std::string_view badge =
        cpu ? display_name(s.temp_source) : (s.gpu_present ? "NVML LIVE" : "NO DGPU");
    instrument_card(view.ui, cpu ? "CPU THERMAL & UNDERVOLT" : "GPU THERMAL & UNDERVOLT", badge,
                    false, [&] { thermal_card_body(view, cpu); });
  });
}

void home_stat_tiles(ViewContext& view) {
  const TelemetrySample& s = view.snapshot.latest;
  const ThemePalette& p = view.ui.look().palette;
  const MetricTileText tiles[] = {
      {"THROTTLE-FREE STABILITY", format("{:.1f}%", s.throttle_free_pct),
       opaque(p.voltage_offset_color)},
      {"SUSTAINED CLOCK GAIN",
       s.clock_gain_valid ? format("{:+.2f}%", s.clock_gain_pct) : std::string("CALIBRATING"),
       opaque(p.accent_primary)},
      {"THERMAL SLOPE (dT/dt)",
       format("CPU {:+.2f} | GPU {:+.2f} °C/s", s.cpu_slope_c_per_s, s.gpu_slope_c_per_s),
       opaque(p.accent_secondary)},
      {"ACTIVE THERMAL STAGE", std::string(display_name(s.thermal_mode)), opaque(p.accent_primary)},
  };
  metric_tile_row(view.ui, tiles);
}

void home_oscilloscope_body(ViewContext& view) {
  const ThemePalette& p = view.ui.look().palette;
  WrapRow row;
  for (GraphMode mode : kChannels) {
    ButtonOptions options;
    options.font = mono(type_scale::kDetail);
    options.text_color =
        opaque(view.view_state.home_channel == mode ? p.accent_primary : p.text_primary);
    const std::string_view name = channel_name(mode);
    row.next(button_size(view.ui, name, options).x);
    if (ui_button(view.ui, name, options)) {
      // Also on the selected channel: back to the live end.
      view.view_state.home_channel = mode;
      view.view_state.home_scrub.reset();
    }
  }
  add_space(space::kRow);

  TelemetryGraphInput graph;
  graph.graph_id = "home_main_graph";
  graph.mode = view.view_state.home_channel;
  graph.history = &view.snapshot.history;
  graph.latest = &view.snapshot.latest;
  graph.status = &view.snapshot.algorithm;
  graph.height = 210.0f;
  draw_telemetry_graph(view.ui, graph, view.view_state.home_table_view, view.view_state.home_scrub);
}

void home_policy_and_log_columns(ViewContext& view) {
  card_columns(2, [&](int i) {
    if (i == 0) {
      instrument_card(
          view.ui, "QUICK AUTOPILOT POLICY",
          [&] { return display_name(view.config.tuning.policy); }, false,
          [&] { policy_card_body(view); });
    } else {
      instrument_card(view.ui, "WATCHDOG & SAFETY AUDIT LOG", std::string_view("LATEST EVENTS"),
                      false, [&] { audit_log_body(view); });
    }
  });
}

}  // namespace corvane

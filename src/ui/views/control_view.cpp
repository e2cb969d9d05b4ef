// The CONTROL page: the hardware gate (mode, host capabilities, Simulation / Live tabs and
// the safe-stock reset), the autopilot's floors and targets, the manual override with its
// applied-values readout, and the V/F coupling curve.

#include <imgui.h>

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "config/limits.h"
#include "core/text_format.h"
#include "ui/actions/config_edit.h"
#include "ui/theme/contrast.h"
#include "ui/theme/spacing.h"
#include "ui/theme/type_scale.h"
#include "ui/views/views.h"
#include "ui/widgets/form_widgets.h"
#include "ui/widgets/icons.h"
#include "ui/widgets/instrument_card.h"
#include "ui/widgets/interaction.h"
#include "ui/widgets/layout_widgets.h"
#include "ui/widgets/stepper_slider.h"
#include "ui/widgets/telemetry_graph.h"

namespace corvane {
namespace {

constexpr float kGateIconSize = 20.0f;
constexpr float kGateBannerMinWidth = 240.0f;  // the banner wraps below the icon when narrower
// The readout panel is 54 px tall for two text lines. The first row's centre sits 18 px below its
// top, and each further row is one 20 px pitch lower.
constexpr float kReadoutHeight = 54.0f;
constexpr float kReadoutRadius = 2.0f;
constexpr float kReadoutInset = 10.0f;
constexpr float kReadoutFirstRowY = 18.0f;
constexpr float kReadoutLinePitch = 20.0f;  // the second row's centre is 38 px down

// The mode tabs are drawn in this order, Simulation first.
constexpr std::array<ControlMode, 2> kModes{ControlMode::Simulation, ControlMode::LiveHardware};

// LiveHardware gets accent_primary and any other mode gets accent_secondary. The gate icon and the
// selected tab's fill both use this, so they always match.
Rgb mode_color(const ThemePalette& p, ControlMode mode) {
  return mode == ControlMode::LiveHardware ? p.accent_primary : p.accent_secondary;
}

// Draws two wrapped labels: the mode sentence, then a capability line built from four flags of the
// snapshot's hardware info. Any mode other than LiveHardware shows the simulation sentence.
void gate_mode_banner(ViewContext& view, ControlMode mode) {
  const ThemePalette& p = view.ui.look().palette;
  const HardwareInfo& hw = view.snapshot.hardware;
  label(view.ui,
        mode == ControlMode::LiveHardware ? "LIVE HARDWARE MODE: Writing strictly clamped "
                                            "non-positive (-mV) offsets and boost caps (<=100%) to "
                                            "hardware."
                                          : "SIMULATION MODE (SAFE DEFAULT): Reading real sensors "
                                            "and running adaptive optimization without "
                                            "writing hardware registers.",
        proportional(type_scale::kBody), opaque(p.text_primary), true);
  label(view.ui,
        format("UAC Elevation: {}  |  NVML Write: {}  |  PowrProf Write: {}  |  RyzenAdj: {}",
               hw.elevated ? "ELEVATED" : "STANDARD",
               hw.nvml_write_permitted ? "PERMITTED" : "READ-ONLY",
               hw.powrprof_write_permitted ? "PERMITTED" : "LOCKED",
               hw.ryzenadj_verified ? "VERIFIED" : "OFF"),
        mono(type_scale::kDetail), opaque(p.text_muted), true);
}

// The icon and the banner share one WrapRow. The banner is reserved its minimum width, so it moves
// below the icon when less than that is left on the line.
void gate_status_block(ViewContext& view) {
  const ThemePalette& p = view.ui.look().palette;
  const ControlMode mode = view.config.tuning.control_mode;
  WrapRow row;
  row.next(kGateIconSize);
  const Rect icon = allocate_rect({kGateIconSize, kGateIconSize});
  paint_icon(view.ui.painter(), icon,
             mode == ControlMode::LiveHardware ? IconKind::OctagonAlert : IconKind::ShieldCheck,
             opaque(mode_color(p, mode)), 1.5f);
  row.next(kGateBannerMinWidth);
  // The group makes both banner labels one item, so they stack together beside the icon instead of
  // the second label returning to the row's start.
  ImGui::BeginGroup();
  gate_mode_banner(view, mode);
  ImGui::EndGroup();
}

// One Tab-role button per mode. The selected tab is filled with its mode colour, with text chosen
// by contrast_text_color; the others use button_bg and text_primary. Clicking another tab stores
// the mode and queues the config edit, then queues the SetControlMode daemon command after it.
void control_mode_tabs(ViewContext& view) {
  const Look& look = view.ui.look();
  const ThemePalette& p = look.palette;
  const ControlMode current = view.config.tuning.control_mode;
  WrapRow row;
  for (ControlMode mode : kModes) {
    const bool selected = mode == current;
    ButtonOptions options;
    options.font = mono(type_scale::kSmall);
    options.fill = opaque(selected ? mode_color(p, mode) : p.button_bg);
    options.text_color =
        opaque(selected ? contrast_text_color(mode_color(p, mode)) : p.text_primary);
    options.outline = look.style.inactive.bg_stroke;
    options.selected = selected;
    options.role = AccessRole::Tab;
    const std::string_view name = display_name(mode);
    row.next(button_size(view.ui, name, options).x);
    // The current mode's tab does nothing.
    if (ui_button(view.ui, name, options) && !selected) {
      view.config.tuning.control_mode = mode;
      apply_config_edit(view.config, view.actions);
      view.actions.push_back(UiAction::Daemon{DaemonCommand{DaemonCommand::SetControlMode{mode}}});
    }
  }
  // The reset only queues its own action; it changes nothing in the working config here.
  if (outlined_row_button(view.ui, row, "safe_stock_reset", "SAFE STOCK RESET (0 mV / 100%)",
                          mono(type_scale::kSmall), opaque(p.temp_throttle))) {
    view.actions.push_back(UiAction::SafeStockReset{});
  }
}

void safety_floors_body(ViewContext& view) {
  TuningConfig& t = view.config.tuning;
  bool changed = false;
  // Uses |= rather than ||, so every later slider is still drawn in the frame in which an earlier
  // one reports a change.
  changed |= stepper_slider_mv(view.ui, "CPU Safe Undervolt Floor", t.cpu_safe_floor_mv,
                               limits::kOffsetMvSteps, RangeInLabel::Yes);
  add_space(space::kRow);
  changed |= stepper_slider_mv(view.ui, "GPU Safe Undervolt Floor", t.gpu_safe_floor_mv,
                               limits::kOffsetMvSteps, RangeInLabel::Yes);
  add_space(space::kRow);
  changed |= stepper_slider_f32(view.ui, "CPU Min Clock Cap Floor", t.cpu_min_clock_cap_pct,
                                limits::kClockCapPctSteps, "%", RangeInLabel::Yes);
  add_space(space::kRow);
  changed |= stepper_slider_f32(view.ui, "GPU Min Clock Cap Floor", t.gpu_min_clock_cap_pct,
                                limits::kClockCapPctSteps, "%", RangeInLabel::Yes);
  add_space(space::kRow);
  // The two thermal targets pass no RangeInLabel argument, unlike the four floors above.
  changed |= stepper_slider_f32(view.ui, "Target CPU Thermal Ceiling", t.target_cpu_temp_c,
                                limits::kTargetCpuTempCSteps, "°C");
  add_space(space::kRow);
  changed |= stepper_slider_f32(view.ui, "Target GPU Thermal Ceiling", t.target_gpu_temp_c,
                                limits::kTargetGpuTempCSteps, "°C");
  // One change for the six; its clamp also pulls the manual targets within new floors.
  if (changed) apply_config_edit(view.config, view.actions);
}

// Sizes the panel from the wrapped lines of both texts, paints them on the panel, then publishes
// the applied text as a StatusText node with the guarantee as its child.
void applied_readout(ViewContext& view) {
  const Look& look = view.ui.look();
  const ThemePalette& p = look.palette;
  const TelemetrySample& s = view.snapshot.latest;
  const std::string applied = format(
      "APPLIED: CPU {} mV @ {:.0f}% ({} MHz) | GPU {} mV @ {:.0f}% ({} MHz)", s.cpu.offset_mv,
      s.cpu.cap_pct, s.cpu.clock_limit_mhz, s.gpu.offset_mv, s.gpu.cap_pct, s.gpu.clock_limit_mhz);
  constexpr std::string_view kGuarantee =
      "Zero-overvolt guarantee: all positive offsets and >100% multipliers are rejected at config "
      "& driver layers.";
  // Two lines when they fit; on a narrow card (or a large UI scale) each text wraps and the
  // panel grows by a line pitch per extra line, so nothing is cut off.
  const Painter painter = view.ui.painter();
  const float width = std::max(available_width(), 1.0f);
  // The inset is taken from both sides, and the result is kept at least 1 px so the wrap width
  // stays positive on a card with no room.
  const float text_width = std::max(width - 2.0f * kReadoutInset, 1.0f);
  const std::vector<std::string_view> applied_lines =
      painter.wrap_lines(applied, mono(type_scale::kDetail), text_width);
  const std::vector<std::string_view> guarantee_lines =
      painter.wrap_lines(kGuarantee, proportional(type_scale::kDetail), text_width);
  const std::size_t lines = applied_lines.size() + guarantee_lines.size();
  // Only lines past the first two add height. For example, 2 applied lines plus 2 guarantee lines
  // give 4, so the height is 54 + 20 × 2 = 94 and the row centres fall at 18, 38, 58 and 78.
  const float height =
      kReadoutHeight + kReadoutLinePitch * static_cast<float>(lines > 2 ? lines - 2 : 0);
  const Rect panel = allocate_rect({width, height});
  painter.rect_filled(panel, CornerRadii::all(kReadoutRadius), opaque(p.bg));
  // With high contrast the outline follows the window-wide rule (1.5 px text colour).
  painter.rect_stroke(panel, CornerRadii::all(kReadoutRadius), look.outline(),
                      StrokePlacement::Inside);
  // The clip is 1 px inside the panel, so text that runs long is cut at the inner edge of the 1
  // px-or-wider outline rather than painted over it.
  const Painter inside = painter.with_clip(panel.expand(-1.0f));
  float y = panel.min.y + kReadoutFirstRowY;
  for (std::string_view line : applied_lines) {
    inside.text({panel.min.x + kReadoutInset, y}, Anchor::LeftCenter, line,
                mono(type_scale::kDetail), opaque(p.text_primary));
    y += kReadoutLinePitch;
  }
  for (std::string_view line : guarantee_lines) {
    inside.text({panel.min.x + kReadoutInset, y}, Anchor::LeftCenter, line,
                proportional(type_scale::kDetail), opaque(p.text_muted));
    y += kReadoutLinePitch;
  }

  // The readout reads the applied values; the guarantee is its child text (not also its
  // description, which a reader would speak before reading the same words again).
  AccessNode node;
  node.id = widget_id("applied_readout");
  node.role = AccessRole::StatusText;
  node.label = applied;
  node.bounds = panel;
  // The id is copied before the node is moved into publish, because the guarantee's parent needs
  // it afterwards.
  const AccessId id = node.id;
  view.ui.publish(std::move(node));
  if (view.ui.access && view.ui.access->enabled()) {
    // The guarantee is read too, as the readout's child, over the lines it wraps into.
    const float first = panel.min.y + kReadoutFirstRowY +
                        kReadoutLinePitch * static_cast<float>(applied_lines.size());
    // The area runs from half a pitch above the first guarantee row's centre to half a pitch below
    // its last. For example, one applied line puts the first centre at 38 px, and two guarantee
    // lines give a span of 28 to 68 px below the top.
    const Rect area{
        {panel.min.x + kReadoutInset, first - kReadoutLinePitch * 0.5f},
        {panel.max.x - kReadoutInset,
         first + kReadoutLinePitch * (static_cast<float>(guarantee_lines.size()) - 0.5f)}};
    // Push and pop bracket the one publish, so only the guarantee text is parented to the readout.
    view.ui.access->push_parent(id);
    publish_text(view.ui, kGuarantee, area.intersect(panel.expand(-1.0f)));
    view.ui.access->pop_parent();
  }
}

// The button toggles the policy, stores it, queues the config edit, then queues SetPolicy with the
// new value.
void manual_override_body(ViewContext& view) {
  const ThemePalette& p = view.ui.look().palette;
  TuningConfig& t = view.config.tuning;
  const bool active = t.policy == ThermalPolicy::ManualOverride;

  if (ui_button(view.ui, active ? "SWITCH TO AUTO ADAPTIVE" : "ENGAGE MANUAL OVERRIDE")) {
    t.policy = active ? ThermalPolicy::AutoAdaptive : ThermalPolicy::ManualOverride;
    apply_config_edit(view.config, view.actions);
    view.actions.push_back(UiAction::Daemon{DaemonCommand{DaemonCommand::SetPolicy{t.policy}}});
  }
  // Beside the button while it fits (a narrow column at a large UI scale: below it).
  constexpr std::string_view kClampNote = "Clamped <= 0 mV & <= 100% clock";
  ImGui::SameLine();
  // After SameLine, the note is measured against the width that is left; when it is wider, NewLine
  // puts it under the button.
  if (label_width(view.ui, kClampNote, mono(type_scale::kCaption)) > available_width())
    ImGui::NewLine();
  frame_label(view.ui, kClampNote, mono(type_scale::kCaption), opaque(p.text_muted));
  add_space(space::kGroup);

  // The bounds as they stand before any row is drawn.
  const std::int32_t cpu_floor = limits::kOffsetMv.clamp(t.cpu_safe_floor_mv);
  const std::int32_t gpu_floor = limits::kOffsetMv.clamp(t.gpu_safe_floor_mv);
  const float cpu_cap_floor = limits::kClockCapPct.clamp(t.cpu_min_clock_cap_pct);
  const float gpu_cap_floor = limits::kClockCapPct.clamp(t.gpu_min_clock_cap_pct);
  bool changed = false;
  {
    // While the policy is AutoAdaptive the four rows are still drawn, showing their values, but
    // disabled.
    const DisabledScope disabled(!active);
    changed |= stepper_slider_mv(view.ui, "Manual CPU Voltage Offset", t.manual_cpu_uv_mv,
                                 limits::kOffsetMvSteps.from(cpu_floor));
    add_space(space::kRow);
    changed |= stepper_slider_f32(view.ui, "Manual CPU Clock Cap", t.manual_cpu_cap_pct,
                                  limits::kClockCapPctSteps.from(cpu_cap_floor), "%");
    add_space(space::kRow);
    changed |= stepper_slider_mv(view.ui, "Manual GPU Voltage Offset", t.manual_gpu_uv_mv,
                                 limits::kOffsetMvSteps.from(gpu_floor));
    add_space(space::kRow);
    changed |= stepper_slider_f32(view.ui, "Manual GPU Clock Cap", t.manual_gpu_cap_pct,
                                  limits::kClockCapPctSteps.from(gpu_cap_floor), "%");
  }
  // One SetManualTargets command carries all four targets, read after the config edit has been
  // queued, and only when some row changed.
  if (changed) {
    apply_config_edit(view.config, view.actions);
    view.actions.push_back(UiAction::Daemon{DaemonCommand{DaemonCommand::SetManualTargets{
        t.manual_cpu_uv_mv, t.manual_cpu_cap_pct, t.manual_gpu_uv_mv, t.manual_gpu_cap_pct}}});
  }
  add_space(space::kSection);
  applied_readout(view);
}

}  // namespace

// The status block (icon and banner), then the mode tabs and the reset button below it.
void control_gate_body(ViewContext& view) {
  gate_status_block(view);
  add_space(space::kGroup);
  control_mode_tabs(view);
}

void control_floors_and_manual_columns(ViewContext& view) {
  // Column 0 holds the floors card and any other index the manual card. The manual card's badge is
  // given as a callable that reads the policy and returns ACTIVE or STANDBY.
  card_columns(2, [&](int i) {
    if (i == 0) {
      instrument_card(view.ui, "AUTOPILOT SAFETY FLOORS & TARGETS",
                      std::string_view("STRICT <= 0 mV"), false, [&] { safety_floors_body(view); });
    } else {
      instrument_card(
          view.ui, "MANUAL OVERRIDE TARGETS",
          [&] {
            return view.config.tuning.policy == ThermalPolicy::ManualOverride ? "ACTIVE"
                                                                              : "STANDBY";
          },
          false, [&] { manual_override_body(view); });
    }
  });
}

// The graph reads the snapshot's history, latest sample and algorithm status through pointers. The
// table view and scrub position live in view_state, so they last from frame to frame.
void control_vf_curve_body(ViewContext& view) {
  TelemetryGraphInput graph;
  graph.graph_id = "control_vf_curve";
  graph.mode = GraphMode::VfCurve;
  graph.history = &view.snapshot.history;
  graph.latest = &view.snapshot.latest;
  graph.status = &view.snapshot.algorithm;
  graph.height = 210.0f;
  draw_telemetry_graph(view.ui, graph, view.view_state.vf_table_view, view.view_state.vf_scrub);
}

}  // namespace corvane

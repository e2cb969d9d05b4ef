// Stand-ins for the view pieces until the views are built: the cards with their titles
// and badges, and on the Home page the instruments that already exist. Replaced piece by
// piece by the views.

#include <imgui.h>

#include <optional>
#include <string>

#include "core/text_format.h"
#include "ui/theme/theme_token.h"
#include "ui/views/views.h"
#include "ui/widgets/instrument_card.h"
#include "ui/widgets/interaction.h"
#include "ui/widgets/metric_tile.h"
#include "ui/widgets/telemetry_graph.h"
#include "ui/widgets/thermal_meter.h"

namespace corvane {
namespace {

void empty_card(ViewContext& view, std::string_view title, std::string_view badge, bool elevated = false) {
  instrument_card(view.ui, title, badge, elevated, [] {});
}

void two_cards(ViewContext& view, std::string_view left, std::string_view left_badge, std::string_view right,
               std::string_view right_badge) {
  columns(2, [&](int i) {
    if (i == 0) {
      empty_card(view, left, left_badge);
    } else {
      empty_card(view, right, right_badge);
    }
  });
}

}  // namespace

void home_thermal_columns(ViewContext& view) {
  const TelemetrySample& s = view.snapshot.latest;
  const ThemePalette& p = view.ui.look().palette;
  columns(2, [&](int i) {
    const bool cpu = i == 0;
    const std::string_view badge = cpu ? display_name(s.temp_source) : (s.gpu_present ? "NVML LIVE" : "NO DGPU");
    instrument_card(view.ui, cpu ? "CPU THERMAL & UNDERVOLT" : "GPU THERMAL & UNDERVOLT", badge, false,
                    [&] {
                      ThermalMeterInput meter;
                      meter.meter_id = cpu ? "home_cpu_temp" : "home_gpu_temp";
                      meter.label = cpu ? "CPU Package Temperature" : "GPU Core Temperature";
                      meter.temperature_c = cpu ? s.cpu_temp_c : s.gpu_temp_c;
                      meter.scale_max_c = cpu ? 105.0f : 95.0f;
                      meter.threshold_c = cpu ? view.config.tuning.target_cpu_temp_c : view.config.tuning.target_gpu_temp_c;
                      meter.stage = cpu ? s.cpu_stage : s.gpu_stage;
                      meter.estimated = cpu ? s.cpu_estimated : !s.gpu_present;
                      draw_thermal_meter(view.ui, meter);
                      const DomainReadout& d = cpu ? s.cpu : s.gpu;
                      columns(3, [&](int j) {
                        if (j == 0) {
                          metric_tile(view.ui, "VOLTAGE OFFSET", format("{} mV", d.offset_mv),
                                      opaque(p.voltage_offset_color));
                        } else if (j == 1) {
                          metric_tile(view.ui, "CLOCK / CAP",
                                      format("{} MHz ({:.0f}%)", cpu ? s.cpu_mhz : s.gpu_mhz, d.cap_pct),
                                      opaque(cpu ? p.cpu_color : p.gpu_color));
                        } else if (cpu) {
                          metric_tile(view.ui, "VERIFIED FLOOR", format("{} mV", d.verified_stable_mv),
                                      opaque(p.text_primary));
                        } else {
                          metric_tile(view.ui, "THROTTLE REASON", s.gpu_throttle_reasons,
                                      opaque(p.text_primary));
                        }
                      });
                    });
  });
}

void home_stat_tiles(ViewContext& view) {
  const TelemetrySample& s = view.snapshot.latest;
  const ThemePalette& p = view.ui.look().palette;
  columns(4, [&](int i) {
    switch (i) {
      case 0:
        metric_tile(view.ui, "THROTTLE-FREE STABILITY", format("{:.1f}%", s.throttle_free_pct),
                    opaque(p.voltage_offset_color));
        break;
      case 1:
        metric_tile(view.ui, "SUSTAINED CLOCK GAIN",
                    s.clock_gain_valid ? format("{:+.2f}%", s.clock_gain_pct) : std::string("CALIBRATING"),
                    opaque(p.accent_primary));
        break;
      case 2:
        metric_tile(view.ui, "THERMAL SLOPE (dT/dt)",
                    format("CPU {:+.2f} | GPU {:+.2f} °C/s", s.cpu_slope_c_per_s, s.gpu_slope_c_per_s),
                    opaque(p.accent_secondary));
        break;
      default:
        metric_tile(view.ui, "ACTIVE THERMAL STAGE", display_name(s.thermal_mode), opaque(p.accent_primary));
        break;
    }
  });
}

void home_oscilloscope_body(ViewContext& view) {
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
  two_cards(view, "QUICK AUTOPILOT POLICY", display_name(view.config.tuning.policy), "WATCHDOG & SAFETY AUDIT LOG",
            "LATEST EVENTS");
}

void control_gate_body(ViewContext&) {}

void control_floors_and_manual_columns(ViewContext& view) {
  two_cards(view, "AUTOPILOT SAFETY FLOORS & TARGETS", "STRICT <= 0 mV", "MANUAL OVERRIDE TARGETS",
            view.config.tuning.policy == ThermalPolicy::ManualOverride ? "ACTIVE" : "STANDBY");
}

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

void algorithm_compensator_body(ViewContext&) {}

void algorithm_bandit_and_learning_columns(ViewContext& view) {
  two_cards(view, "CONTEXTUAL EFFICIENCY BANDIT", "PER LOAD BUCKET", "ONLINE LEARNING CURVE", "MAE & GAIN %");
}

void algorithm_neural_body(ViewContext&) {}

void appearance_left_column(ViewContext& view) {
  empty_card(view, "CURATED INDUSTRIAL PRESETS", "5 PRESETS");
  add_space(10.0f);
  empty_card(view, "PER-ELEMENT COLOR TOKENS (ALL 20)", "PICKER + HEX");
  add_space(10.0f);
  empty_card(view, "DIAGONAL PATTERN ENGINE", "SLAB-CLIPPED");
  add_space(10.0f);
  empty_card(view, "ACCESSIBILITY & KEYBOARD NAVIGATION", "WCAG / UI AUTOMATION");
}

void appearance_right_column(ViewContext& view) {
  empty_card(view, "LIVE INSTRUMENT PREVIEW", view.config.active_preset_name);
  add_space(10.0f);
  empty_card(view, "LIVE WCAG 2.1 CONTRAST AUDIT", "ALL 9 PASS", true);
}

void settings_boot_notice_body(ViewContext&) {}

void settings_startup_and_diagnostics_columns(ViewContext& view) {
  two_cards(view, "WINDOWS STARTUP & DAEMON", "HKCU\\RUN", "HARDWARE & ELEVATION DIAGNOSTICS", "HOST PROBE");
}

void settings_ryzenadj_and_data_columns(ViewContext& view) {
  two_cards(view, "OPTIONAL RYZENADJ.EXE (OPT-IN)", "AMD CO", "DATA EXPORT, RESET & DAEMON EXIT", "ACTIONS");
}

}  // namespace corvane

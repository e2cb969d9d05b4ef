// The ALGORITHM page: the hysteresis and lead compensator (lead temperatures, dwell, load
// bucket, rationale, probe progress, safety lockout), the bandit's table per load bucket,
// the learning curve and the experimental neural predictor.

#include <imgui.h>

#include <algorithm>
#include <string>

#include "core/text_format.h"
#include "ui/actions/config_edit.h"
#include "ui/theme/spacing.h"
#include "ui/theme/type_scale.h"
#include "ui/views/views.h"
#include "ui/widgets/form_widgets.h"
#include "ui/widgets/instrument_card.h"
#include "ui/widgets/interaction.h"
#include "ui/widgets/layout_widgets.h"
#include "ui/widgets/metric_tile.h"
#include "ui/widgets/telemetry_graph.h"

namespace corvane {
namespace {

// Height limit handed to the bandit grid together with its sizing mode.
constexpr float kBanditMaxHeight = 225.0f;
// Must match the six headings and the six cells each bucket row writes, or cells would fall into
// the wrong columns.
constexpr int kBanditColumns = 6;
// The bandit card shares a row with the learning curve only while its six columns fit
// whole; the grid would otherwise scroll sideways with its last column cut.
constexpr float kBanditPairMinWidth = 440.0f;
constexpr std::string_view kNeuralSwitchLabel =
    "Enable the experimental 8 -> 12 -> 3 online thermal predictor";

// Four tiles: each processor's lead temperature with the sample's slope, the dwell timer and the
// load bucket. A lead of 72.0 with slope 0.5 reads 72.0°C (+0.50°C/s), since the sign is always
// printed. An empty bucket name shows IDLE.
void compensator_tiles(ViewContext& view) {
  const AlgorithmStatus& a = view.snapshot.algorithm;
  const TelemetrySample& s = view.snapshot.latest;
  const ThemePalette& p = view.ui.look().palette;
  const MetricTileText tiles[] = {
      {"CPU LEAD TEMP / dT/dt", format("{:.1f}°C ({:+.2f}°C/s)", a.cpu_lead_c, s.cpu_slope_c_per_s),
       opaque(p.cpu_color)},
      {"GPU LEAD TEMP / dT/dt", format("{:.1f}°C ({:+.2f}°C/s)", a.gpu_lead_c, s.gpu_slope_c_per_s),
       opaque(p.gpu_color)},
      {"MODE DWELL TIMER", format("{:.1f} s", a.mode_dwell_s), opaque(p.accent_secondary)},
      {"ACTIVE LOAD BUCKET", a.active_bucket.empty() ? std::string("IDLE") : a.active_bucket,
       opaque(p.accent_primary)},
  };
  metric_tile_row(view.ui, tiles);
}

// The heading and the decision share one line. When no decision is available, a fixed monitoring
// message is shown instead.
void decision_rationale(ViewContext& view) {
  const ThemePalette& p = view.ui.look().palette;
  const std::string& decision = view.snapshot.algorithm.decision;
  TextStyle heading = mono(type_scale::kDetail);
  heading.strong = true;
  label(view.ui, "DECISION RATIONALE:", heading, opaque(p.accent_primary));
  ImGui::SameLine();
  label(view.ui,
        decision.empty()
            ? std::string_view("Monitoring thermal trajectory within verified margins.")
            : std::string_view(decision),
        proportional(type_scale::kLabel), opaque(p.text_primary), true);
}

void probe_validation(ViewContext& view, std::string_view caption, float progress) {
  // The caption names the bar beside it, which reads it.
  draw_frame_label(view.ui, caption, mono(type_scale::kDetail),
                   opaque(view.ui.look().palette.text_muted));
  ImGui::SameLine();
  progress_bar(view.ui, caption, progress);
}

// Shows the lockout state and fault count in the throttle colour. The unlock button appears only
// while the lockout is engaged, and a click queues an UnlockSafeMode daemon command instead of
// acting directly.
void safe_mode_lock_row(ViewContext& view) {
  const AlgorithmStatus& a = view.snapshot.algorithm;
  frame_label(view.ui,
              format("SAFETY LOCKOUT: {} (faults: {})", a.safe_mode_locked ? "ENGAGED" : "CLEAR",
                     a.max_consecutive_faults),
              mono(type_scale::kDetail), opaque(view.ui.look().palette.temp_throttle));
  if (!a.safe_mode_locked) return;
  ImGui::SameLine();
  if (ui_button(view.ui, "UNLOCK SAFE MODE")) {
    view.actions.push_back(UiAction::Daemon{DaemonCommand{DaemonCommand::UnlockSafeMode{}}});
  }
}

// Six headers, then six cells per bucket in the same order. The last column shows -- unless the
// gain is valid, and it uses the voltage-offset colour either way; a gain of 1.5 reads +1.50%.
void bandit_grid_rows(ViewContext& view, StripedGrid& grid) {
  const ThemePalette& p = view.ui.look().palette;
  for (std::string_view heading :
       {"BUCKET", "BEST (-mV, %)", "VISITS", "EFF MHz", "THROT-FREE", "GAIN vs STOCK"}) {
    grid.header(heading, mono(type_scale::kCaption), opaque(p.accent_primary));
  }
  const TextStyle cell = mono(type_scale::kControl);
  const Rgba ink = opaque(p.text_primary);
  for (const BucketSummary& b : view.snapshot.algorithm.buckets) {
    grid.cell(b.name, cell, ink);
    // Offset -30 and cap 90 read (-30 mV, 90%).
    grid.cell(format("({} mV, {}%)", b.best_offset_mv, b.best_cap_pct), cell, ink);
    grid.cell(format("{}", b.pulls), cell, ink);
    grid.cell(format("{:.0f}", b.best_mean_mhz), cell, ink);
    grid.cell(format("{:.1f}%", b.best_throttle_free_pct), cell, ink);
    grid.cell(b.gain_valid ? format("{:+.2f}%", b.clock_gain_pct) : std::string("--"), cell,
              opaque(p.voltage_offset_color));
  }
}

// An empty bucket list shows only the waiting note and builds no grid.
void bandit_card_body(ViewContext& view) {
  if (view.snapshot.algorithm.buckets.empty()) {
    label(view.ui, "Collecting load-bucket trials to populate contextual bandit table...",
          mono(type_scale::kSmall), opaque(view.ui.look().palette.text_muted));
    return;
  }
  // At a large UI scale the six columns need more than the card's width: the grid then
  // scrolls sideways instead of cutting them off.
  StripedGrid grid(view.ui, "bandit_bucket_grid", "Contextual efficiency bandit", kBanditColumns,
                   GridSizing::FitCellsScrolling, kBanditMaxHeight);
  bandit_grid_rows(view, grid);
}

// The graph reads history, the latest sample and algorithm status through pointers into this
// frame's snapshot. Its table-view and scrub state are kept in view_state between frames.
void learning_curve_body(ViewContext& view) {
  TelemetryGraphInput graph;
  graph.graph_id = "algo_learning_curve";
  graph.mode = GraphMode::LearnCurve;
  graph.history = &view.snapshot.history;
  graph.latest = &view.snapshot.latest;
  graph.status = &view.snapshot.algorithm;
  graph.height = 215.0f;
  draw_telemetry_graph(view.ui, graph, view.view_state.learn_table_view,
                       view.view_state.learn_scrub);
}

// One click both edits the working configuration through apply_config_edit and queues
// SetNeuralEnabled for the daemon, so the two actions go out together.
void neural_toggle(ViewContext& view) {
  const ThemePalette& p = view.ui.look().palette;
  WrapRow row;
  // Registers the check box's width with the row before it is drawn, so the row can place the
  // reset button after it.
  row.next(checkbox_width(view.ui, kNeuralSwitchLabel));
  bool enabled = view.config.algo.experimental_neural_enabled;
  // checkbox toggles only the local copy. The configuration changes only when checkbox reports a
  // change.
  if (checkbox(view.ui, kNeuralSwitchLabel, enabled)) {
    view.config.algo.experimental_neural_enabled = enabled;
    apply_config_edit(view.config, view.actions);
    view.actions.push_back(
        UiAction::Daemon{DaemonCommand{DaemonCommand::SetNeuralEnabled{enabled}}});
  }
  // Works whether or not the predictor is enabled.
  if (outlined_row_button(view.ui, row, "reset_learned_model", "RESET LEARNED MODEL",
                          mono(type_scale::kDetail), opaque(p.temp_warm))) {
    view.actions.push_back(UiAction::Daemon{DaemonCommand{DaemonCommand::ResetLearnedModel{}}});
  }
}

void neural_tiles(ViewContext& view) {
  const AlgorithmStatus& a = view.snapshot.algorithm;
  const ThemePalette& p = view.ui.look().palette;
  // Confidence is shown multiplied by 100, so 0.874 reads 87%. The forecast tile reads INACTIVE
  // unless both forecasts are valid.
  const MetricTileText tiles[] = {
      {"SAMPLES TRAINED", format("{}", a.samples_trained), opaque(p.text_primary)},
      {"CPU / GPU MAE", format("{:.2f}°C / {:.2f}°C", a.cpu_mae_c, a.gpu_mae_c),
       opaque(p.accent_secondary)},
      {"WEIGHT L2 NORM", format("{:.3f}", a.weight_norm), opaque(p.text_primary)},
      {"CONFIDENCE", format("{:.0f}%", 100.0f * a.confidence), opaque(p.voltage_offset_color)},
      {"15s FORECAST (C/G)",
       a.cpu_forecast_valid && a.gpu_forecast_valid
           ? format("{:.1f}°C / {:.1f}°C", a.cpu_forecast_c, a.gpu_forecast_c)
           : std::string("INACTIVE"),
       opaque(p.accent_primary)},
  };
  metric_tile_row(view.ui, tiles);
}

}  // namespace

// Tiles, rationale and the two probe bars side by side come first. The lockout row follows only
// while a lockout is engaged or some consecutive fault has been counted.
void algorithm_compensator_body(ViewContext& view) {
  const AlgorithmStatus& a = view.snapshot.algorithm;
  compensator_tiles(view);
  add_space(space::kGroup);
  decision_rationale(view);
  add_space(space::kRow);
  // The lambda runs once per column index: 0 draws the CPU bar and 1 the GPU bar.
  columns(2, [&](int i) {
    if (i == 0) {
      probe_validation(view, "CPU Probe Validation:", a.cpu_probe_progress);
    } else {
      probe_validation(view, "GPU Probe Validation:", a.gpu_probe_progress);
    }
  });
  if (a.safe_mode_locked || a.max_consecutive_faults != 0) {
    add_space(space::kGroup);
    safe_mode_lock_row(view);
  }
}

// Column 0 holds the bandit card and column 1 the learning curve. fitting_columns receives the
// minimum pair width and the section gap.
void algorithm_bandit_and_learning_columns(ViewContext& view) {
  fitting_columns(2, kBanditPairMinWidth, space::kSection, [&](int i) {
    if (i == 0) {
      instrument_card(view.ui, "CONTEXTUAL EFFICIENCY BANDIT", std::string_view("PER LOAD BUCKET"),
                      false, [&] { bandit_card_body(view); });
    } else {
      instrument_card(view.ui, "ONLINE LEARNING CURVE", std::string_view("MAE & GAIN %"), false,
                      [&] { learning_curve_body(view); });
    }
  });
}

// The toggle and reset button come first, then the advisory note, then the predictor tiles.
void algorithm_neural_body(ViewContext& view) {
  neural_toggle(view);
  add_space(space::kRow);
  label(view.ui,
        "Advisory only: safety clamps, thermal hysteresis, and zero-overvolt gates always "
        "supersede neural forecasts.",
        proportional(type_scale::kSmall), opaque(view.ui.look().palette.text_muted), true);
  add_space(space::kGroup);
  neural_tiles(view);
}

}  // namespace corvane

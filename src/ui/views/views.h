#pragma once
// The pieces of the five views that the view router places. The router fixes their order
// and the gaps between them; each piece draws its own cards (or, for the cards the router
// draws itself, the card's body).

#include "ui/views/view_context.h"

namespace corvane {

// HOME
void home_thermal_columns(ViewContext& view);         // two columns: CPU and GPU thermal cards
void home_stat_tiles(ViewContext& view);              // four columns: one metric tile each
void home_oscilloscope_body(ViewContext& view);       // body of "LIVE TELEMETRY OSCILLOSCOPE"
void home_policy_and_log_columns(ViewContext& view);  // two columns: policy and audit-log cards

// CONTROL
void control_gate_body(ViewContext& view);  // body of "HARDWARE CONTROL SAFETY GATE"
void control_floors_and_manual_columns(ViewContext& view);
void control_vf_curve_body(ViewContext& view);  // body of the V/F coupling card

// ALGORITHM
void algorithm_compensator_body(ViewContext& view);  // body of the hysteresis card
void algorithm_bandit_and_learning_columns(ViewContext& view);
void algorithm_neural_body(ViewContext& view);  // body of the neural predictor card

// APPEARANCE
void appearance_left_column(ViewContext& view);   // presets, colour tokens, pattern, accessibility
void appearance_right_column(ViewContext& view);  // preview and contrast audit

// SETTINGS
void settings_boot_notice_body(ViewContext& view);
void settings_startup_and_diagnostics_columns(ViewContext& view);
void settings_ryzenadj_and_data_columns(ViewContext& view);

}  // namespace corvane

// The SETTINGS page: the recovery notice with its unlock, Windows autostart and the
// registry status, tray and exit behaviour, polling and boot grace, the host diagnostics
// with the relaunch as administrator, the optional ryzenadj back-end, and the data
// actions (CSV export, reset of all defaults with confirmation, quit with stock restore).

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "config/limits.h"
#include "ui/actions/config_edit.h"
#include "core/text_format.h"
#include "ui/theme/spacing.h"
#include "ui/theme/type_scale.h"
#include "ui/views/settings_edits.h"
#include "ui/views/settings_texts.h"
#include "ui/views/views.h"
#include "ui/widgets/form_widgets.h"
#include "ui/widgets/instrument_card.h"
#include "ui/widgets/interaction.h"
#include "ui/widgets/layout_widgets.h"

namespace corvane {
namespace {

constexpr std::string_view kAutostartLabel = "Start with Windows (minimized background daemon)";
constexpr std::string_view kCloseToTrayLabel = "Minimize to System Tray on window close";
constexpr std::string_view kNoTrayReason =
    "No tray icon could be created: closing the window quits Corvane.";
constexpr std::string_view kReadOnlyAutostartReason =
    "Read-only instance: the Windows autostart entry is left to the instance that holds the "
    "hardware.";

// --- recovery notice ---

void notice_card(ViewContext& view) {
  const ThemePalette& p = view.ui.look().palette;
  const AlgorithmStatus& algorithm = view.snapshot.algorithm;
  // Built from the boot recovery note, the lock state with its note and any stock retry note, and
  // wrapped to the card's width.
  label(view.ui,
        canary_notice_text(view.snapshot.hardware, algorithm.safe_mode_locked,
                           algorithm.safe_mode_note),
        proportional(type_scale::kControl), opaque(p.temp_warm), true);
  // A stock restore waiting for its retry alone has nothing to acknowledge or unlock.
  if (!view.snapshot.hardware.boot_recovery_triggered && !algorithm.safe_mode_locked) return;
  add_space(space::kRow);
  // The click only queues UnlockSafeMode; the notice and this button stay for as long as the
  // snapshot still reports a boot recovery or a lock.
  if (ui_button(view.ui, "ACKNOWLEDGE & UNLOCK SAFE MODE")) {
    view.actions.push_back(UiAction::Daemon{DaemonCommand{DaemonCommand::UnlockSafeMode{}}});
  }
}

// --- startup ---

void startup_card(ViewContext& view) {
  const ThemePalette& p = view.ui.look().palette;
  SystemSettings& system = view.config.system;
  AlgoConfig& algo = view.config.algo;

  // A read-only instance writes no registry value either: the box waits (greyed) for a
  // start that holds the hardware.
  const bool read_only = view.snapshot.read_only_reason.has_value();
  // The checkbox edits a copy, so the config field, the saved configuration and the SetAutostart
  // action change together and only on a toggle. The field is written before apply_config_edit so
  // that the edit carries the new value.
  bool autostart = system.autostart_with_windows;
  bool toggled = false;
  {
    // The scope ends with the block, so only the checkbox is greyed.
    const DisabledScope no_writes(read_only);
    toggled = checkbox(view.ui, kAutostartLabel, autostart);
  }
  if (toggled) {
    system.autostart_with_windows = autostart;
    apply_config_edit(view.config, view.actions);
    view.actions.push_back(UiAction::SetAutostart{autostart});
  }
  if (read_only) {
    label(view.ui, kReadOnlyAutostartReason, proportional(type_scale::kControl),
          opaque(p.text_muted), true);
  }
  // Drawn from view.autostart, the reported registry state, not from the config flag, so it can
  // disagree with the checkbox above.
  label(view.ui, registry_status_text(view.autostart), mono(type_scale::kDetail),
        opaque(token_color(p, registry_status_token(view.autostart))));
  add_space(space::kGroup);

  // Collects the tray, stock-restore and slider edits so that the configuration is applied at most
  // once this frame, at the end.
  bool changed = false;
  {
    // Without a tray icon the window could not be brought back: closing it quits, and the
    // setting waits (greyed) for a start that has one.
    const DisabledScope no_tray(!view.tray_available);
    changed |= checkbox(view.ui, kCloseToTrayLabel, system.close_to_tray);
  }
  if (!view.tray_available) {
    label(view.ui, kNoTrayReason, proportional(type_scale::kControl), opaque(p.text_muted), true);
  }
  // Writes straight into the config field; only the changed flag records that it happened.
  changed |= checkbox(view.ui, "Restore stock clocks/voltages on clean daemon quit",
                      system.restore_stock_on_exit);
  add_space(space::kGroup);

  // One label column is shared by both sliders so that their tracks line up.
  const float column =
      label_column_width(view.ui, {"Polling interval (ms)", "Boot grace delay (s)"});
  // The slider works on a float copy stepped by the limits table, and the result is rounded back;
  // for example, 250.6 becomes 251 ms.
  float poll = static_cast<float>(algo.poll_interval_ms);
  if (labelled_slider(view.ui, "Polling interval (ms)", column, poll,
                      limits::kPollIntervalMsSteps.as<float>(), format("{:.0f} ms", poll))) {
    algo.poll_interval_ms = static_cast<std::uint64_t>(std::lround(poll));
    // The new interval is also sent to the daemon at once. The boot grace below gets no command of
    // its own, only the config edit.
    view.actions.push_back(
        UiAction::Daemon{DaemonCommand{DaemonCommand::SetPollInterval{algo.poll_interval_ms}}});
    changed = true;
  }
  float grace = static_cast<float>(algo.boot_grace_seconds);
  if (labelled_slider(view.ui, "Boot grace delay (s)", column, grace,
                      limits::kBootGraceSecondsSteps.as<float>(), format("{:.0f} s", grace))) {
    algo.boot_grace_seconds = static_cast<std::uint64_t>(std::lround(grace));
    changed = true;
  }
  if (changed) apply_config_edit(view.config, view.actions);
}

// --- diagnostics ---

void diagnostics_grid(ViewContext& view) {
  const ThemePalette& p = view.ui.look().palette;
  // Host names can be long: the value column takes the rest of the card and wraps.
  StripedGrid grid(view.ui, "diagnostics_grid", "Hardware and elevation diagnostics", 2,
                   GridSizing::LastColumnStretches);
  // One monospace style serves both columns; values wrap and are tinted by their row's token, else
  // drawn in primary text.
  const TextStyle cell = mono(type_scale::kControl);
  for (const DiagnosticsRow& row : diagnostics_rows(view.snapshot.hardware)) {
    grid.cell(row.label, cell, opaque(p.text_primary));
    grid.cell(row.value, cell, opaque(row.color ? token_color(p, *row.color) : p.text_primary),
              true);
  }
}

void diagnostics_card(ViewContext& view) {
  const HardwareInfo& hw = view.snapshot.hardware;
  diagnostics_grid(view);
  // The hardware note shows only when the controller left one, and it is drawn in the hot colour.
  if (const std::optional<std::string> note = last_hw_notice_text(hw)) {
    add_space(space::kRow);
    label(view.ui, *note, mono(type_scale::kDetail), opaque(view.ui.look().palette.temp_hot), true);
  }
  // The relaunch button is offered only to a non-elevated instance.
  if (!hw.elevated) {
    add_space(space::kGroup);
    if (ui_button(view.ui, "RELAUNCH AS ADMINISTRATOR (UAC)"))
      view.actions.push_back(UiAction::RelaunchElevated{});
  }
}

// --- ryzenadj ---

// The path is committed on Enter or when the field loses the focus, not per keystroke:
// each commit saves the configuration and sends it to the daemon, which re-checks the tool.
bool ryzenadj_path_row(ViewContext& view) {
  const ThemePalette& p = view.ui.look().palette;
  frame_label(view.ui, "Executable path:", proportional(type_scale::kControl),
              opaque(p.text_primary));
  ImGui::SameLine();
  std::optional<std::string>& draft = view.view_state.ryzenadj_path_draft;
  // The field shows the draft while it is being edited, else the stored path; text is a per-frame
  // copy handed on to settle_field_draft.
  std::string text = draft.value_or(view.config.system.ryzenadj_path);
  TextFieldOptions options;
  options.hint = "C:\\Tools\\ryzenadj\\ryzenadj.exe";
  text_field(view.ui, "Executable path", text, options);
  // Queried right after text_field: ImGui's item state refers to the last submitted item, so any
  // widget drawn in between would report on the wrong one.
  const FieldFrame frame{ImGui::IsItemActive(), ImGui::IsItemDeactivated()};
  const std::optional<std::string> committed = settle_field_draft(draft, std::move(text), frame);
  // Returns false when nothing was committed, or when the commit equals the stored path (say,
  // Enter without edits), so nothing is saved or sent.
  if (!committed || *committed == view.config.system.ryzenadj_path) return false;
  view.config.system.ryzenadj_path = *committed;
  return true;
}

void ryzenadj_card(ViewContext& view) {
  const ThemePalette& p = view.ui.look().palette;
  SystemSettings& system = view.config.system;
  // changed merges the checkbox and path edits so that a single config edit covers both.
  bool changed = checkbox(view.ui, "Enable verified ryzenadj.exe Curve Optimizer writes",
                          system.ryzenadj_enabled);
  changed |= ryzenadj_path_row(view);
  // Verified comes from the snapshot and enabled from the config, so right after enabling, the
  // text reads "awaiting" until a snapshot reports the tool verified.
  label(view.ui,
        ryzenadj_status_text(view.snapshot.hardware.ryzenadj_verified, system.ryzenadj_enabled),
        mono(type_scale::kDetail), opaque(p.text_muted), true);
  if (changed) apply_config_edit(view.config, view.actions);
}

// --- data actions ---

void data_action_buttons(ViewContext& view) {
  const ThemePalette& p = view.ui.look().palette;
  // Two-step reset: the flag lives in view_state across frames. The first click arms it; CONFIRM
  // then queues ResetAllDefaults and disarms, while CANCEL only disarms.
  bool& armed = view.view_state.reset_armed;
  WrapRow row;
  // Each button's width is passed to row.next before the button is drawn, so the row can wrap
  // before it.
  row.next(button_size(view.ui, "EXPORT TELEMETRY CSV").x);
  if (ui_button(view.ui, "EXPORT TELEMETRY CSV"))
    view.actions.push_back(UiAction::ExportTelemetryCsv{});
  // While unarmed, the row ends after RESET ALL DEFAULTS; the armed buttons appear from the next
  // frame on.
  if (!armed) {
    row.next(button_size(view.ui, "RESET ALL DEFAULTS").x);
    if (ui_button(view.ui, "RESET ALL DEFAULTS")) armed = true;
    return;
  }
  ButtonOptions confirm;
  confirm.text_color = opaque(p.temp_warm);
  confirm.outline = Stroke{1.0f, opaque(p.temp_warm)};
  row.next(button_size(view.ui, "CONFIRM RESET ALL", confirm).x);
  if (ui_button(view.ui, "CONFIRM RESET ALL", confirm)) {
    armed = false;
    view.actions.push_back(UiAction::ResetAllDefaults{});
  }
  row.next(button_size(view.ui, "CANCEL").x);
  if (ui_button(view.ui, "CANCEL")) armed = false;
}

void data_actions_card(ViewContext& view) {
  const ThemePalette& p = view.ui.look().palette;
  data_action_buttons(view);
  add_space(space::kSection);
  // The quit button takes the throttle colour for both text and outline, and a section gap sets it
  // apart from the data buttons.
  ButtonOptions quit;
  quit.font = mono(type_scale::kControl);
  quit.text_color = opaque(p.temp_throttle);
  quit.outline = Stroke{1.0f, opaque(p.temp_throttle)};
  if (ui_button(view.ui, "QUIT DAEMON & RESTORE STOCK", quit))
    view.actions.push_back(UiAction::Quit{});
}

}  // namespace

void settings_boot_notice_body(ViewContext& view) { notice_card(view); }

void settings_startup_and_diagnostics_columns(ViewContext& view) {
  // Column 0 gets the startup card with the HKCU\RUN badge and the other column the diagnostics
  // card; each card draws its body through a lambda.
  card_columns(2, [&](int i) {
    if (i == 0) {
      instrument_card(view.ui, "WINDOWS STARTUP & DAEMON", std::string_view("HKCU\\RUN"), false,
                      [&] { startup_card(view); });
    } else {
      instrument_card(view.ui, "HARDWARE & ELEVATION DIAGNOSTICS", std::string_view("HOST PROBE"),
                      false, [&] { diagnostics_card(view); });
    }
  });
}

void settings_ryzenadj_and_data_columns(ViewContext& view) {
  // Same split: ryzenadj on the left (column 0), data actions and quit on the right.
  card_columns(2, [&](int i) {
    if (i == 0) {
      instrument_card(view.ui, "OPTIONAL RYZENADJ.EXE (OPT-IN)", std::string_view("AMD CO"), false,
                      [&] { ryzenadj_card(view); });
    } else {
      instrument_card(view.ui, "DATA EXPORT, RESET & DAEMON EXIT", std::string_view("ACTIONS"),
                      false, [&] { data_actions_card(view); });
    }
  });
}

}  // namespace corvane

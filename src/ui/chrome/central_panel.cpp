#include "ui/chrome/central_panel.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <functional>
#include <string>

#include "core/text_format.h"
#include "ui/fonts.h"
#include "ui/theme/diagonal_pattern.h"
#include "ui/views/views.h"
#include "ui/widgets/form_widgets.h"
#include "ui/widgets/instrument_card.h"
#include "ui/widgets/interaction.h"

namespace corvane {
namespace {

constexpr float kItemGap = 10.0f;

void notice_frame(const UiContext& ui, std::string_view notice) {
  const ThemePalette& p = ui.look().palette;
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  const ImVec2 cursor = window->DC.CursorPos;
  const float width = std::max(available_width(), 1.0f);
  ImDrawListSplitter splitter;
  splitter.Split(window->DrawList, 2);
  splitter.SetCurrentChannel(window->DrawList, 1);
  const Rect inner = group_at({cursor.x + 10.0f, cursor.y + 6.0f}, cursor.x + width - 10.0f,
                              [&] { draw_notice_banner(ui, notice, p.text_primary); });
  const Rect frame{{cursor.x, cursor.y}, {cursor.x + width, inner.max.y + 6.0f}};
  splitter.SetCurrentChannel(window->DrawList, 0);
  const Painter painter = ui.painter();
  painter.rect_filled(frame, CornerRadii::all(2.0f), opaque(p.surface_elevated));
  painter.rect_stroke(frame, CornerRadii::all(2.0f), {1.0f, opaque(p.accent_primary)},
                      StrokePlacement::Inside);
  splitter.Merge(window->DrawList);
  ImGui::SetCursorScreenPos(cursor);
  ImGui::ItemSize(ImVec2(frame.width(), frame.height()));

  AccessNode node;
  node.id = access_id_from_name("corvane_notice");
  node.role = AccessRole::StatusText;
  node.label = "Notice";
  node.value = std::string(notice);
  node.live = LiveSetting::Polite;
  node.bounds = frame;
  const AccessId id = node.id;
  ui.publish(std::move(node));
  if (ui.access && ui.access->enabled()) {
    // The text itself as the notice's child, for clients that read names only.
    ui.access->push_parent(id);
    publish_text(ui, notice, inner);
    ui.access->pop_parent();
  }
}

// The badge is read after the body ran: a click in the body shows in the same frame.
void router_card(ViewContext& view, std::string_view title,
                 const std::function<std::string_view()>& badge, bool elevated,
                 void (*body)(ViewContext&)) {
  instrument_card(view.ui, title, badge, elevated, [&] { body(view); });
}

std::function<std::string_view()> fixed(std::string_view badge) {
  return [badge] { return badge; };
}

void route_home(ViewContext& view) {
  home_thermal_columns(view);
  add_space(kItemGap);
  home_stat_tiles(view);
  add_space(kItemGap);
  router_card(view, "LIVE TELEMETRY OSCILLOSCOPE", fixed("ARROW KEYS SCRUB"), false,
              home_oscilloscope_body);
  add_space(kItemGap);
  home_policy_and_log_columns(view);
}

void route_control(ViewContext& view) {
  router_card(
      view, "HARDWARE CONTROL SAFETY GATE",
      [&] { return control_gate_badge(view.config.tuning.control_mode); }, true, control_gate_body);
  add_space(kItemGap);
  control_floors_and_manual_columns(view);
  add_space(kItemGap);
  router_card(view, "V/F COUPLING CURVE (STOCK VS UNDERVOLTED)", fixed("LIVE OPERATING POINT"),
              false, control_vf_curve_body);
}

void route_algorithm(ViewContext& view) {
  router_card(view, "DETERMINISTIC HYSTERESIS & LEAD COMPENSATOR",
              fixed(display_name(view.snapshot.algorithm.mode)), false, algorithm_compensator_body);
  add_space(kItemGap);
  algorithm_bandit_and_learning_columns(view);
  add_space(kItemGap);
  router_card(
      view, "[EXPERIMENTAL] TINY ON-DEVICE NEURAL PREDICTOR (8 -> 12 -> 3)",
      [&] { return neural_predictor_badge(view.config.algo.experimental_neural_enabled); }, true,
      algorithm_neural_body);
}

void route_appearance(ViewContext& view) {
  refresh_hex_texts(view.view_state, view.config.palette);
  if (available_width() >= kAppearanceTwoColumnWidth) {
    columns(2, [&](int i) {
      if (i == 0) {
        appearance_left_column(view);
      } else {
        appearance_right_column(view);
      }
    });
  } else {
    appearance_right_column(view);
    add_space(kItemGap);
    appearance_left_column(view);
  }
}

void route_settings(ViewContext& view) {
  if (shows_boot_notice(view.snapshot)) {
    router_card(view, "BOOT-CANARY RECOVERY NOTICE", fixed("SAFE STOCK ACTIVE"), true,
                settings_boot_notice_body);
    add_space(kItemGap);
  }
  settings_startup_and_diagnostics_columns(view);
  add_space(kItemGap);
  settings_ryzenadj_and_data_columns(view);
}

}  // namespace

std::string_view control_gate_badge(ControlMode mode) {
  return mode == ControlMode::LiveHardware ? "LIVE HARDWARE" : "SIMULATION (READ-ONLY)";
}

std::string_view neural_predictor_badge(bool enabled) {
  return enabled ? "ACTIVE (ADVISORY)" : "OFF BY DEFAULT";
}

bool shows_boot_notice(const SharedState& snapshot) {
  return snapshot.hardware.boot_recovery_triggered || snapshot.algorithm.safe_mode_locked ||
         snapshot.hardware.stock_retry_note.has_value();
}

bool refresh_hex_texts(ViewState& view_state, const ThemePalette& palette) {
  if (view_state.hex_palette && *view_state.hex_palette == palette) return false;
  for (std::size_t i = 0; i < kPaletteTokenCount; ++i) {
    const Rgb c = palette.token(i);
    view_state.hex_texts[i] = format("#{:02X}{:02X}{:02X}", c.r, c.g, c.b);
  }
  view_state.hex_palette = palette;
  return true;
}

void draw_notice_banner(const UiContext& ui, std::string_view notice, Rgb text_primary) {
  FontRegistry* fonts = ui.fonts();
  ImFont* font = fonts ? fonts->get(FontFamily::Proportional, 12.0f) : nullptr;
  if (font) ImGui::PushFont(font);
  ImGui::PushStyleColor(ImGuiCol_Text,
                        IM_COL32(text_primary.r, text_primary.g, text_primary.b, 255));
  ImGui::PushTextWrapPos(0.0f);
  text_unformatted(notice);
  ImGui::PopTextWrapPos();
  ImGui::PopStyleColor();
  if (font) ImGui::PopFont();
}

void route_view(ViewContext& view, Page page, std::optional<std::string_view> notice) {
  if (notice) {
    notice_frame(view.ui, *notice);
    add_space(6.0f);
  }
  switch (page) {
    case Page::Home: route_home(view); break;
    case Page::Control: route_control(view); break;
    case Page::Algorithm: route_algorithm(view); break;
    case Page::Appearance: route_appearance(view); break;
    case Page::Settings: route_settings(view); break;
  }
}

void draw_central_panel(const UiContext& ui, Page page, AppConfig& config,
                        std::vector<UiAction>& actions, const AutostartStatus& autostart,
                        std::optional<std::string_view> notice, ViewState& view_state,
                        const SharedState& snapshot, bool tray_available) {
  const Look& look = ui.look();
  const ImRect content = ImGui::GetCurrentWindow()->ContentRegionRect;
  const Rect backdrop = Rect{{content.Min.x, content.Min.y}, {content.Max.x, content.Max.y}}.expand(
      kCentralMarginX, kCentralMarginY);
  paint_diagonal_pattern(ui.panel_painter(), backdrop, look.pattern, PatternScope::WindowBackdrop,
                         opaque(look.palette.diagonal_stripe), look.high_contrast,
                         PatternOverride{std::nullopt, std::nullopt, 0.45f, false});

  AccessNode pane;
  pane.id = access_id_from_name("corvane_central_panel");
  pane.role = AccessRole::Pane;
  pane.label = std::string(page_name(page));
  pane.bounds = backdrop;
  AccessScope scope(ui.access, std::move(pane));

  // The scroll area keeps the panel's width and height and scrolls vertically only; its
  // items join the panel's keyboard navigation.
  ImGui::PushStyleColor(ImGuiCol_ChildBg, IM_COL32(0, 0, 0, 0));
  ImGui::BeginChild("corvane_central_scroll", ImVec2(0.0f, 0.0f), false,
                    ImGuiWindowFlags_NavFlattened);
  ViewContext view{ui, config, actions, autostart, view_state, snapshot, tray_available};
  route_view(view, page, notice);
  ImGui::EndChild();
  ImGui::PopStyleColor();
}

}  // namespace corvane

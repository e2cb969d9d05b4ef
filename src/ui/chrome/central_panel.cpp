#include "ui/chrome/central_panel.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "core/text_format.h"
#include "ui/fonts.h"
#include "ui/theme/diagonal_pattern.h"
#include "ui/theme/spacing.h"
#include "ui/theme/type_scale.h"
#include "ui/views/views.h"
#include "ui/widgets/form_widgets.h"
#include "ui/widgets/instrument_card.h"
#include "ui/widgets/interaction.h"

namespace corvane {
namespace {

constexpr float kNoticePadX = 10.0f;
constexpr float kNoticePadY = 6.0f;

// The banner lies over the top of the page's visible part instead of in its flow: a notice
// never moves the cards under the pointer, and one given while the page is scrolled down
// is still seen. It is a child window of its own begun after the cards, so it is drawn
// over them (and over the page's own scroll areas) and the pointer over it reaches the
// banner, not what it covers; the wheel still scrolls the page.
void notice_overlay(const UiContext& ui, std::string_view notice) {
  const ThemePalette& p = ui.look().palette;
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  const ImVec2 saved_cursor = window->DC.CursorPos;
  const ImVec2 saved_max = window->DC.CursorMaxPos;
  const float left = window->WorkRect.Min.x;
  const float width = std::max(window->WorkRect.Max.x - left, 2.0f * kNoticePadX + 1.0f);
  const float top = window->InnerRect.Min.y;

  FontRegistry* fonts = ui.fonts();
  ImFont* font = fonts ? fonts->get(FontFamily::Proportional, type_scale::kBody) : nullptr;
  if (font) ImGui::PushFont(font);
  const ImVec2 text = ImGui::CalcTextSize(notice.data(), notice.data() + notice.size(), false,
                                          width - 2.0f * kNoticePadX);
  if (font) ImGui::PopFont();
  const Rect frame{{left, top}, {left + width, top + text.y + 2.0f * kNoticePadY}};

  ImGui::SetCursorScreenPos({frame.min.x, frame.min.y});
  ImGui::PushStyleColor(ImGuiCol_ChildBg, IM_COL32(0, 0, 0, 0));
  ImGui::BeginChild("corvane_notice_overlay", ImVec2(frame.width(), frame.height()), false,
                    ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse |
                        ImGuiWindowFlags_NoNavInputs | ImGuiWindowFlags_NoNavFocus);
  const Painter painter = ui.painter();
  painter.rect_filled(frame, CornerRadii::all(2.0f), opaque(p.surface_elevated));
  painter.rect_stroke(frame, CornerRadii::all(2.0f), {1.0f, opaque(p.accent_primary)},
                      StrokePlacement::Inside);
  group_at({frame.min.x + kNoticePadX, frame.min.y + kNoticePadY}, frame.max.x - kNoticePadX,
           [&] { draw_notice_banner(ui, notice, p.text_primary); });
  ImGui::EndChild();
  ImGui::PopStyleColor();
  // The banner takes no room in the page.
  window->DC.CursorPos = saved_cursor;
  window->DC.CursorMaxPos = saved_max;

  const Vec2 at{frame.min.x + kNoticePadX, frame.min.y + kNoticePadY};
  publish_live_status(ui, access_id_from_name("corvane_notice"), "Notice", notice, frame,
                      {at, {at.x + text.x, at.y + text.y}});
}

// Above the scroll area, so that no page and no scroll position hides it: the instance
// stays read-only for as long as it runs.
void read_only_line(const UiContext& ui, std::string_view reason) {
  label(ui, read_only_line_text(reason), proportional(type_scale::kBody),
        opaque(ui.look().palette.temp_warm), true);
  add_space(space::kRow);
}

// When the page reflows because its width changed (a new UI scale, a resized window), the
// element the user gave the keyboard focus (by the keyboard, a reader, or a click) keeps its
// place on the screen: releasing the UI Scale slider must not leave the slider out of view.
// The element keyboard navigation picks by itself when the window opens was never the user's
// and holds nothing in place; nor does any element once the user scrolls the page. Call
// inside the scroll area, after its content.
// Frames a reflow waits for the focused element to be laid out again.
constexpr int kReflowFrames = 4;
// No scroll asked for by the rule.
constexpr float kNoScrollAsked = -1.0f;

void keep_focus_in_place_on_reflow() {
  ImGuiContext& g = *GImGui;
  ImGuiWindow* window = g.CurrentWindow;
  ImGuiStorage& store = window->StateStorage;
  const ImGuiID width_key = ImHashStr("corvane_reflow_width");
  const ImGuiID height_key = ImHashStr("corvane_reflow_height");
  const ImGuiID anchor_key = ImHashStr("corvane_reflow_anchor");
  const ImGuiID chosen_key = ImHashStr("corvane_reflow_chosen");
  const ImGuiID top_key = ImHashStr("corvane_reflow_top");
  const ImGuiID offset_key = ImHashStr("corvane_reflow_offset");
  const ImGuiID pending_key = ImHashStr("corvane_reflow_pending");
  const ImGuiID asked_key = ImHashStr("corvane_reflow_asked");
  const float width = window->WorkRect.GetWidth();
  const float height = window->DC.CursorMaxPos.y - window->DC.CursorStartPos.y;
  const float last_height = store.GetFloat(height_key, height);
  const bool reflowed = store.GetFloat(width_key, width) != width;
  store.SetFloat(width_key, width);
  store.SetFloat(height_key, height);
  // Where the scroll asked for last frame came to (clamped to the page, in whole points);
  // anywhere else, the user scrolled since.
  const float asked = store.GetFloat(asked_key, kNoScrollAsked);
  store.SetFloat(asked_key, kNoScrollAsked);
  const bool user_scrolled =
      asked != kNoScrollAsked &&
      std::abs(window->Scroll.y - std::min(std::floor(asked), window->ScrollMax.y)) > 1.0f;
  const bool focused_here = g.NavId != 0 && g.NavWindow == window;
  // Shown as focused (moved to by the keyboard or a reader) or pressed: the user's choice.
  const bool chosen = focused_here && (!g.NavDisableHighlight || g.ActiveId == g.NavId);
  const int anchor = static_cast<int>(g.NavId);
  if (chosen) store.SetInt(chosen_key, anchor);
  const bool users = focused_here && store.GetInt(chosen_key, 0) == anchor;
  const auto remember_place = [&] {
    if (!g.NavIdIsAlive) return;
    store.SetFloat(top_key, window->NavRectRel[g.NavLayer].Min.y);
    store.SetFloat(offset_key, window->NavRectRel[g.NavLayer].Min.y - window->Scroll.y);
  };
  if (!focused_here || store.GetInt(anchor_key, 0) != anchor) {
    store.SetInt(pending_key, 0);
    store.SetInt(anchor_key, focused_here && g.NavIdIsAlive ? anchor : 0);
    if (focused_here) remember_place();
    return;
  }
  if (!users || user_scrolled) {
    store.SetInt(pending_key, 0);
    remember_place();
    return;
  }
  // The offset on the screen to keep, as far as the element still fits in the view (with
  // a gap below it: scroll positions are whole points and the element's drawn frame may
  // reach a little past its layout box).
  const float element =
      window->NavRectRel[g.NavLayer].GetHeight() + ImGui::GetStyle().ItemSpacing.y;
  const float room = std::max(window->InnerRect.GetHeight() - element, 0.0f);
  const float offset = std::clamp(store.GetFloat(offset_key, 0.0f), 0.0f, room);
  if (reflowed) store.SetInt(pending_key, kReflowFrames);
  const int pending = store.GetInt(pending_key, 0);
  if (pending == 0) {
    remember_place();
    return;
  }
  store.SetInt(pending_key, pending - 1);
  float target = 0.0f;
  if (g.NavIdIsAlive) {
    // Laid out this frame: its place is known (applied when the next frame begins). Kept
    // for a few frames, while what sizes itself from the last frame settles.
    target = std::max(window->NavRectRel[g.NavLayer].Min.y - offset, 0.0f);
  } else {
    // Not submitted this frame: scrolled to where the reflow should have taken it, then
    // placed exactly once it is laid out; an element gone for good frees the scroll.
    const float ratio = last_height > 0.0f ? height / last_height : 1.0f;
    target = std::max(store.GetFloat(top_key, 0.0f) * ratio - offset, 0.0f);
  }
  ImGui::SetScrollY(target);
  store.SetFloat(asked_key, target);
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
  add_space(space::kSection);
  home_stat_tiles(view);
  add_space(space::kSection);
  router_card(view, "LIVE TELEMETRY OSCILLOSCOPE", fixed("ARROW KEYS SCRUB"), false,
              home_oscilloscope_body);
  add_space(space::kSection);
  home_policy_and_log_columns(view);
}

void route_control(ViewContext& view) {
  router_card(
      view, "HARDWARE CONTROL SAFETY GATE",
      [&] { return control_gate_badge(view.config.tuning.control_mode); }, true, control_gate_body);
  add_space(space::kSection);
  control_floors_and_manual_columns(view);
  add_space(space::kSection);
  router_card(view, "V/F COUPLING CURVE (STOCK VS UNDERVOLTED)", fixed("LIVE OPERATING POINT"),
              false, control_vf_curve_body);
}

void route_algorithm(ViewContext& view) {
  router_card(view, "DETERMINISTIC HYSTERESIS & LEAD COMPENSATOR",
              fixed(display_name(view.snapshot.algorithm.mode)), false, algorithm_compensator_body);
  add_space(space::kSection);
  algorithm_bandit_and_learning_columns(view);
  add_space(space::kSection);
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
    // Under the ids the two columns give them: an element keeps its id (and the keyboard
    // focus, and its place on the screen through a reflow) when the page changes layout,
    // as it does when the UI scale changes.
    ImGui::PushID(1);
    appearance_right_column(view);
    ImGui::PopID();
    add_space(space::kSection);
    ImGui::PushID(0);
    appearance_left_column(view);
    ImGui::PopID();
  }
}

void route_settings(ViewContext& view) {
  if (shows_boot_notice(view.snapshot)) {
    router_card(view, "BOOT-CANARY RECOVERY NOTICE", fixed(boot_notice_badge(view.snapshot)), true,
                settings_boot_notice_body);
    add_space(space::kSection);
  }
  settings_startup_and_diagnostics_columns(view);
  add_space(space::kSection);
  settings_ryzenadj_and_data_columns(view);
}

}  // namespace

std::string read_only_line_text(std::string_view reason) {
  return format(
      "Read-only instance ({}): Simulation only, and nothing changed here is saved. Quit and "
      "start Corvane again once the lock is free to control the hardware.",
      reason);
}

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

std::string_view boot_notice_badge(const SharedState& snapshot) {
  // A stock restore waiting for its next attempt alone: stock is not yet in force.
  if (!snapshot.hardware.boot_recovery_triggered && !snapshot.algorithm.safe_mode_locked)
    return "STOCK RESTORE PENDING";
  return "SAFE STOCK ACTIVE";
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
  ImFont* font = fonts ? fonts->get(FontFamily::Proportional, type_scale::kBody) : nullptr;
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
  switch (page) {
    case Page::Home: route_home(view); break;
    case Page::Control: route_control(view); break;
    case Page::Algorithm: route_algorithm(view); break;
    case Page::Appearance: route_appearance(view); break;
    case Page::Settings: route_settings(view); break;
  }
  if (notice) notice_overlay(view.ui, *notice);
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
  if (snapshot.read_only_reason) read_only_line(ui, *snapshot.read_only_reason);

  // The scroll area keeps the panel's width and height and scrolls vertically only; its
  // items join the panel's keyboard navigation. Each page has a scroll area of its own, so
  // each keeps its own scroll position (scrolling HOME down must not open CONTROL with
  // its safety gate out of view).
  ImGui::PushStyleColor(ImGuiCol_ChildBg, IM_COL32(0, 0, 0, 0));
  ImGui::PushID(static_cast<int>(page));
  ImGui::BeginChild("corvane_central_scroll", ImVec2(0.0f, 0.0f), false,
                    ImGuiWindowFlags_NavFlattened);
  ViewContext view{ui, config, actions, autostart, view_state, snapshot, tray_available};
  route_view(view, page, notice);
  keep_focus_in_place_on_reflow();
  ImGui::EndChild();
  ImGui::PopID();
  ImGui::PopStyleColor();
}

}  // namespace corvane

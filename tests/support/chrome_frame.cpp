#include "support/chrome_frame.h"

#include <imgui.h>

#include "support/full_snapshot.h"
#include "ui/chrome/central_panel.h"
#include "ui/chrome/nav_rail.h"
#include "ui/chrome/panels.h"
#include "ui/chrome/status_strip.h"
#include "ui/chrome/title_bar.h"
#include "ui/widgets/ui_context.h"

namespace corvane::test {

SharedState demo_snapshot() {
  SharedState s = SharedState::initial();
  for (int i = 0; i < 120; ++i) {
    TelemetrySample t = s.latest;
    t.time_label = "14:02:" + std::to_string(10 + i % 50);
    set_wave_readings(t, static_cast<float>(i) * 0.08f);
    s.history.push_back(t);
  }
  s.latest = s.history.back();
  s.latest.time_label = "14:03:59";
  s.latest.cpu_name = "AMD Ryzen 7 7840HS";
  s.latest.cpu_temp_c = 71.3f;
  s.latest.gpu_temp_c = 64.0f;
  s.latest.cpu_stage = ThermalStage::Warm;
  s.latest.thermal_mode = ThermalMode::SustainedUv;
  s.latest.cpu.cap_pct = 95.0f;
  s.latest.throttle_free_pct = 98.7f;
  s.latest.temp_source = TempSource::LibreHardwareMonitor;
  s.latest.gpu_present = true;
  s.hardware.nvml_loaded = true;
  s.hardware.powrprof_available = true;
  return s;
}

void ChromeFrame::draw(WindowContext& window, PaintRecorder* recorder) {
  access.begin_frame();
  actions.clear();
  apply_theme(theme, config, false, &window);
  const Look look = make_look(config, theme.style);
  const UiContext ui{&window, &access, recorder, &look};
  const ImVec2 display = ImGui::GetIO().DisplaySize;
  const bool compact = is_compact(display.x);
  const PanelRects r = layout_panels({display.x, display.y}, compact);
  const ThemePalette& p = config.palette;
  const bool hc = config.a11y.high_contrast;
  const Stroke outline{hc ? 1.5f : 1.0f, opaque(hc ? p.text_primary : p.border)};
  std::optional<std::string_view> shown_notice;
  if (notice) shown_notice = *notice;

  draw_panel("corvane_title_bar", r.top, {opaque(p.surface), {0, 0}, PanelEdge::Bottom, outline},
             [&] { draw_title_bar(ui, snapshot.latest, config.system.close_to_tray, actions); });
  draw_panel(kStatusStripPanelId, r.bottom, {opaque(p.surface), {0, 0}, PanelEdge::Top, outline},
             [&] { draw_status_strip(ui, config.algo.poll_interval_ms, snapshot.latest); });
  draw_panel("corvane_nav_rail", r.left, {opaque(p.surface), {6, 10}, std::nullopt, {}},
             [&] { draw_nav_rail(ui, compact, page, snapshot, actions); });
  draw_panel("corvane_central_panel", r.central, {opaque(p.bg), {14, 12}, std::nullopt, {}}, [&] {
    draw_central_panel(ui, page, config, actions, autostart, shown_notice, view_state, snapshot);
  });
  ui.foreground_painter().rect_stroke({{0, 0}, {display.x, display.y}}, CornerRadii{}, outline,
                                      StrokePlacement::Inside);
  if (extra) {
    ImGui::SetNextWindowPos({600.0f, 400.0f});
    ImGui::SetNextWindowSize({320.0f, 160.0f});
    ImGui::Begin("chrome_test_extra", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
    extra(ui);
    ImGui::End();
  }
  window.access_hub().publish(access, window.viewport().pixels_per_point);
}

}  // namespace corvane::test

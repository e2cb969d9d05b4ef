// Draws the whole window (title bar, status strip, navigation rail and central panel) as
// the application object lays it out, renders it in software and writes PNGs beside the
// test program, so the chrome can be looked at without a GPU; checks a few pixels.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "daemon/shared_state.h"
#include "platform/file_system.h"
#include "support/software_raster.h"
#include "support/ui_fixture.h"
#include "ui/chrome/central_panel.h"
#include "ui/chrome/nav_rail.h"
#include "ui/chrome/panels.h"
#include "ui/chrome/status_strip.h"
#include "ui/chrome/title_bar.h"
#include "ui/png_writer.h"
#include "ui/theme/theme_presets.h"
#include "ui/widgets/interaction.h"

namespace corvane {
namespace {

SharedState demo_snapshot() {
  SharedState s = SharedState::initial();
  for (int i = 0; i < 120; ++i) {
    TelemetrySample t = s.latest;
    const float phase = static_cast<float>(i) * 0.08f;
    t.time_label = "14:02:" + std::to_string(10 + i % 50);
    t.cpu_temp_c = 68.0f + 9.0f * std::sin(phase);
    t.gpu_temp_c = 60.0f + 6.0f * std::sin(phase * 0.7f + 1.0f);
    t.cpu_mhz = 3900 + static_cast<std::uint32_t>(300.0f * std::sin(phase));
    t.gpu_mhz = 1700;
    t.cpu.offset_mv = -45;
    t.gpu.offset_mv = -60;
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

struct WindowFixture : test::UiFixture {
  WindowFixture() : UiFixture(1180.0f, 740.0f) {}

  // The application object's panels, in its order, then the window outline.
  void draw_window() {
    harness.frame([&](WindowContext&) {
      prepare_keyboard_tabbing();
      recorder.clear();
      access.begin_frame();
      apply_theme(theme, config, false, &harness.context());
      const ImVec2 display = ImGui::GetIO().DisplaySize;
      const bool compact = is_compact(display.x);
      const PanelRects r = layout_panels({display.x, display.y}, compact);
      const ThemePalette& p = config.palette;
      const bool hc = config.a11y.high_contrast;
      const Stroke separator{hc ? 1.5f : 1.0f, opaque(hc ? p.text_primary : p.border)};
      draw_panel("corvane_title_bar", r.top, {opaque(p.surface), {0, 0}, PanelEdge::Bottom, separator},
                 [&] { draw_title_bar(ui, config, snapshot.latest, actions); });
      draw_panel(kStatusStripPanelId, r.bottom, {opaque(p.surface), {0, 0}, PanelEdge::Top, separator},
                 [&] { draw_status_strip(ui, config, snapshot.latest); });
      draw_panel("corvane_nav_rail", r.left, {opaque(p.surface), {6, 10}, std::nullopt, {}},
                 [&] { draw_nav_rail(ui, compact, page, config, snapshot, actions); });
      draw_panel("corvane_central_panel", r.central, {opaque(p.bg), {14, 12}, std::nullopt, {}}, [&] {
        draw_central_panel(ui, page, config, actions, autostart, notice, view_state, snapshot);
      });
      ui.foreground_painter().rect_stroke({{0, 0}, {display.x, display.y}}, CornerRadii{},
                                          {hc ? 1.5f : 1.0f, opaque(hc ? p.text_primary : p.border)},
                                          StrokePlacement::Inside);
    });
  }

  RgbaImage capture() {
    for (int i = 0; i < 4; ++i) draw_window();  // fonts baked, layout settled
    const Rgb bg = config.palette.bg;
    return test::rasterize(harness.draw_data(), *ImGui::GetIO().Fonts, 1.0f, IM_COL32(bg.r, bg.g, bg.b, 255));
  }

  Rgb pixel(const RgbaImage& image, int x, int y) const {
    const std::uint8_t* p = image.at(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
    return {p[0], p[1], p[2]};
  }

  SharedState snapshot = demo_snapshot();
  Page page = Page::Home;
  ViewState view_state;
  AutostartStatus autostart{AutostartStatus::Disabled{}};
  std::optional<std::string_view> notice;
  std::vector<UiAction> actions;
};

TEST(ChromeCapture, DefaultPresetHomePage) {
  WindowFixture f;
  const RgbaImage image = f.capture();
  ASSERT_TRUE(image.well_formed());
  FileSystem& fs = system_file_system();
  ASSERT_TRUE(save_window_image(fs, "chrome-home.png", image).ok());
  const ThemePalette& p = f.config.palette;
  // The rail's fill between the rows and the footer; the selected row; the reset tint.
  EXPECT_EQ(f.pixel(image, 100, 400), p.surface);
  EXPECT_EQ(f.pixel(image, 150, 58), p.surface_elevated);
  EXPECT_EQ(f.pixel(image, 7, 60), p.accent_primary);  // the selection bar
  // The window outline along the left edge.
  EXPECT_EQ(f.pixel(image, 0, 300), p.border);
}

TEST(ChromeCapture, OtherPresetsAndPages) {
  struct Case {
    const char* preset;
    Page page;
    bool high_contrast;
    bool table_view;
    const char* file;
  } cases[] = {{"Braun Field Light", Page::Control, false, false, "chrome-braun-control.png"},
               {"High-Contrast Lab", Page::Appearance, true, false, "chrome-lab-appearance.png"},
               {"SteamOS Deck Slate", Page::Home, false, true, "chrome-steamos-table.png"}};
  for (const Case& c : cases) {
    WindowFixture f;
    f.config.palette = find_preset(c.preset)->palette;
    f.config.active_preset_name = c.preset;
    f.config.a11y.high_contrast = c.high_contrast;
    f.page = c.page;
    f.view_state.home_table_view = c.table_view;
    f.notice = "Windows auto-start enabled.";
    const RgbaImage image = f.capture();
    ASSERT_TRUE(save_window_image(system_file_system(), c.file, image).ok());
    EXPECT_EQ(f.pixel(image, 100, 400), f.config.palette.surface) << c.preset;
  }
}

}  // namespace
}  // namespace corvane

// Draws the whole window (title bar, status strip, navigation rail and central panel) as
// the application object lays it out, renders it in software and writes PNGs beside the
// test program, so the chrome can be looked at without a GPU; checks a few pixels.

#include <gtest/gtest.h>

#include <string>

#include "platform/file_system.h"
#include "support/chrome_frame.h"
#include "support/software_raster.h"
#include "support/ui_fixture.h"
#include "support/view_fixture.h"
#include "ui/png_writer.h"
#include "ui/theme/theme_presets.h"

namespace corvane {
namespace {

struct WindowFixture : test::UiFixture {
  WindowFixture() : UiFixture(1180.0f, 740.0f) {}

  void draw_window() {
    harness.frame([&](WindowContext& window) {
      chrome.config = config;
      chrome.draw(window, &recorder);
    });
  }

  RgbaImage capture() {
    for (int i = 0; i < 4; ++i) draw_window();  // fonts baked, layout settled
    const Rgb bg = config.palette.bg;
    return test::rasterize(harness.draw_data(), *ImGui::GetIO().Fonts, 1.0f,
                           IM_COL32(bg.r, bg.g, bg.b, 255));
  }

  Rgb pixel(const RgbaImage& image, int x, int y) const {
    const std::uint8_t* p = image.at(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
    return {p[0], p[1], p[2]};
  }

  test::ChromeFrame chrome;
};

TEST(ChromeCapture, DefaultPresetHomePage) {
  WindowFixture f;
  const RgbaImage image = f.capture();
  ASSERT_TRUE(image.well_formed());
  FileSystem& fs = system_file_system();
  ASSERT_TRUE(save_window_image(fs, "chrome-home.png", image).ok());
  const ThemePalette& p = f.config.palette;
  // The rail's fill between the rows and the footer, and the selected row.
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
    f.chrome.page = c.page;
    f.chrome.view_state.home_table_view = c.table_view;
    f.chrome.notice = "Windows auto-start enabled.";
    const RgbaImage image = f.capture();
    ASSERT_TRUE(save_window_image(system_file_system(), c.file, image).ok());
    EXPECT_EQ(f.pixel(image, 100, 400), f.config.palette.surface) << c.preset;
  }
}

TEST(ChromeCapture, FilledViewsWithAFullStatus) {
  struct Case {
    Page page;
    const char* file;
  } cases[] = {{Page::Home, "view-home.png"},
               {Page::Control, "view-control.png"},
               {Page::Algorithm, "view-algorithm.png"}};
  for (const Case& c : cases) {
    WindowFixture f;
    f.chrome.snapshot = test::full_snapshot();
    f.chrome.page = c.page;
    const RgbaImage image = f.capture();
    ASSERT_TRUE(save_window_image(system_file_system(), c.file, image).ok());
    // The rail's rule is drawn whole, in the rule colour, on the rail's last column.
    EXPECT_EQ(f.pixel(image, 211, 300), f.config.palette.border) << c.file;
  }
}

}  // namespace
}  // namespace corvane

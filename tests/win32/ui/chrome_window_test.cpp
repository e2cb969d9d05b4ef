// The chrome in the real window under Wine (on Xvfb): the title bar, navigation rail,
// status strip and central panel with the default preset, captured by the window's own
// screenshot and written beside the test program ("chrome_window_test.png").

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "core/wide_string.h"
#include "platform/file_system.h"
#include "platform/paths.h"
#include "support/chrome_frame.h"
#include "ui/png_writer.h"
#include "ui/host/window_host.h"

namespace corvane {
namespace {

constexpr int kFrameLimit = 600;

std::string test_bin_dir() {
  wchar_t path[MAX_PATH];
  const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  return parent_path(from_wide(reinterpret_cast<const char16_t*>(path), n));
}

struct Shot {
  RgbaImage image;
  float pixels_per_point = 1.0f;
  int frames = 0;
};

class ChromeApp final : public WindowApp {
 public:
  explicit ChromeApp(Shot& shot) : shot_(shot) {}

  void frame(WindowContext& w) override {
    ++shot_.frames;
    w.request_repaint();
    chrome_.draw(w);
    if (shot_.frames > kFrameLimit) {
      w.commands().close();
    } else if (w.screenshot()) {
      shot_.image = *w.screenshot();
      shot_.pixels_per_point = w.viewport().pixels_per_point;
      w.commands().close();
    } else if (shot_.frames == 8) {
      w.commands().screenshot();  // once the fonts are baked and the layout settled
    }
  }

 private:
  Shot& shot_;
  test::ChromeFrame chrome_;
};

TEST(ChromeWindow, DefaultPresetDrawnByTheWindow) {
  WindowOptions options;
  options.title = "Corvane — chrome test";
  options.app_name = "CorvaneChromeWindowTest";
  options.inner_size = {1180.0f, 740.0f};
  options.decorations = false;
  Shot shot;
  const Status run =
      run_window(options, [&](WindowContext&) { return std::make_unique<ChromeApp>(shot); });
  ASSERT_TRUE(run.ok()) << run.error();
  ASSERT_TRUE(shot.image.well_formed()) << "no screenshot after " << shot.frames << " frames";

  const std::string png = join_path(test_bin_dir(), "chrome_window_test.png");
  const Status saved = save_window_image(system_file_system(), png, shot.image);
  EXPECT_TRUE(saved.ok()) << saved.error();

  const ThemePalette palette;
  auto pixel = [&](float x, float y) {
    const std::uint8_t* p = shot.image.at(static_cast<std::uint32_t>(x * shot.pixels_per_point),
                                          static_cast<std::uint32_t>(y * shot.pixels_per_point));
    return Rgb{p[0], p[1], p[2]};
  };
  EXPECT_EQ(pixel(100, 400), palette.surface);          // the rail
  EXPECT_EQ(pixel(150, 58), palette.surface_elevated);  // the selected HOME row
  EXPECT_EQ(pixel(7, 60), palette.accent_primary);      // its selection bar
}

}  // namespace
}  // namespace corvane

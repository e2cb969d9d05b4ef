// The application object built by the Windows compiler, headless: the screenshot
// sequence writes its images through the Windows file layer, and the tray text keeps its
// exact form.

#include <gtest/gtest.h>

#include "app/screenshot_mode.h"
#include "app/tray_text.h"
#include "platform/file_system.h"
#include "platform/paths.h"
#include "support/app_rig.h"
#include "support/win32_temp_dir.h"

namespace corvane {
namespace {

TEST(AppOnWindows, ScreenshotSequenceWritesFiveImagesAndQuits) {
  test::Win32TempDir dir;
  const std::string shots = join_path(join_path(dir.path(), "new"), "shots");
  test::AppRigOptions options;
  options.screenshot_dir = shots;
  test::AppRig rig(options);
  bool closed = false;
  for (int frame = 0; frame < 60 && !closed; ++frame) {
    const FrameResult& r = rig.frame();
    closed = r.plan.close;
    if (r.plan.screenshot) rig.ui.deliver_screenshot(RgbaImage{1, 1, {10, 20, 30, 255}});
  }
  EXPECT_TRUE(closed);
  for (std::uint64_t i = 0; i < kScreenshotCount; ++i) {
    EXPECT_TRUE(system_file_system().is_regular_file(join_path(shots, screenshot_file_name(i))))
        << i;
  }
  EXPECT_EQ(rig.daemon.shutdown_requests, 1);
}

TEST(AppOnWindows, TrayTextRoundsAsOnEveryTarget) {
  TelemetrySample s;
  s.thermal_mode = ThermalMode::ThermalClamp;
  s.cpu_temp_c = 80.6f;
  s.cpu.offset_mv = -5;
  s.gpu_present = true;
  s.gpu_temp_c = 69.4f;
  s.gpu.offset_mv = 0;
  EXPECT_EQ(tray_text(s), "Corvane [THERMAL CLAMP] — CPU 81°C (-5mV) | GPU 69°C (0mV)");
}

}  // namespace
}  // namespace corvane

// The real window under Wine opens inside the monitor's work area, also when the size it
// wishes for is larger than the screen (as 1180 x 740 points are at a high display scale).

#include <windows.h>

#include <gtest/gtest.h>

#include <memory>

#include "ui/host/window_host.h"

namespace corvane {
namespace {

class MeasureApp final : public WindowApp {
 public:
  explicit MeasureApp(RECT& placed, RECT& area) : placed_(placed), area_(area) {}
  void frame(WindowContext& w) override {
    HWND hwnd = reinterpret_cast<HWND>(*w.native_handle());
    GetWindowRect(hwnd, &placed_);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), &monitor);
    area_ = monitor.rcWork;
    w.commands().close();
  }

 private:
  RECT& placed_;
  RECT& area_;
};

TEST(FirstWindowSize, AWindowLargerThanTheScreenOpensInsideTheWorkArea) {
  WindowOptions options;
  options.title = "Corvane — first size test";
  options.app_name = "CorvaneFirstSizeTest";
  options.inner_size = {4000.0f, 3000.0f};
  options.min_inner_size = WindowSize{500.0f, 300.0f};
  options.decorations = false;
  RECT placed{};
  RECT area{};
  const Status run = run_window(
      options, [&](WindowContext&) { return std::make_unique<MeasureApp>(placed, area); });
  ASSERT_TRUE(run.ok()) << run.error();
  ASSERT_GT(area.right - area.left, 0);
  EXPECT_GE(placed.left, area.left);
  EXPECT_GE(placed.top, area.top);
  EXPECT_LE(placed.right, area.right);
  EXPECT_LE(placed.bottom, area.bottom);
  EXPECT_GE(placed.right - placed.left, 500);
  EXPECT_GE(placed.bottom - placed.top, 300);
}

}  // namespace
}  // namespace corvane

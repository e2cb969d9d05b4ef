// The installer's window drawn by the real window host under Wine (on Xvfb), captured
// by its own screenshot and written beside the test program ("installer_window_test.png").

#include <gtest/gtest.h>

#include "platform/file_system.h"
#include "platform/paths.h"
#include "platform/win32/unique_handle.h"
#include "platform/win32/wide_ptr.h"
#include "setup/installer_app.h"
#include "setup/installer_palette.h"
#include "setup_rig.h"
#include "show_only_system.h"
#include "ui/png_writer.h"
#include "ui/host/window_host.h"

namespace corvane::test {
namespace {

// Frame count past which the window closes even without a screenshot, so a run whose capture never
// arrives still ends. The capture is asked for on frame 8, which leaves the frames up to 600 for
// it to arrive.
constexpr int kFrameLimit = 600;

// Runs the real installer app inside the window host, takes one screenshot, and hands the image
// and its scale back through references to the test's locals, which must outlive the window run.
class ShotApp final : public WindowApp {
 public:
  ShotApp(WindowContext& w, setup::SetupSystem& system, std::optional<setup::SelfCleanup>& cleanup,
          RgbaImage& image, float& pixels_per_point)
      : app_(w, system, false, cleanup), image_(image), pixels_per_point_(pixels_per_point) {}

  // The installer draws before the checks, so the captured frame holds a full page. On frame 8 a
  // screenshot is requested. A later frame that finds it copies the image and closes the window,
  // and frame 601 closes without one.
  void frame(WindowContext& w) override {
    ++frames_;
    // Asking for a repaint every frame keeps the frame count moving without any input, so frame 8
    // and the limit are both reached.
    w.request_repaint();
    app_.frame(w);
    if (frames_ > kFrameLimit) {
      w.commands().close();
    } else if (w.screenshot()) {
      image_ = *w.screenshot();
      // The scale is taken from the same frame as the image, so the test can turn logical points
      // into image pixels.
      pixels_per_point_ = w.viewport().pixels_per_point;
      w.commands().close();
    } else if (frames_ == 8) {
      w.commands().screenshot();  // once the fonts are baked and the layout settled
    }
  }

 private:
  setup::InstallerApp app_;
  RgbaImage& image_;
  float& pixels_per_point_;
  int frames_ = 0;
};

TEST(InstallerWindowUnderWine, InstallPageCaptured) {
  const TestUser user = make_test_user("window");
  const auto payload = read_bytes(bin_file("corvane.exe"));
  ASSERT_TRUE(payload.has_value());
  ShowOnlySystem system(*payload);
  // Stays empty unless the installer asks for self cleanup. The test checks at the end that only
  // showing the window never does.
  std::optional<setup::SelfCleanup> cleanup;

  WindowOptions options;
  options.title = setup::installer_title(false);
  options.app_name = options.title;
  options.inner_size = {setup::kInstallerWidth, setup::kInstallerHeight};
  options.resizable = false;
  RgbaImage image;
  float ppp = 1.0f;
  // The image and scale are read right after this call returns, so the window has closed by then.
  // The factory's references to the locals stay valid throughout.
  const Status run = run_window(options, [&](WindowContext& w) {
    return std::make_unique<ShotApp>(w, system, cleanup, image, ppp);
  });
  ASSERT_TRUE(run.ok()) << run.error();
  // Not well formed means no screenshot arrived within the frame limit.
  ASSERT_TRUE(image.well_formed()) << "no screenshot";
  const Status saved =
      save_window_image(system_file_system(), bin_file("installer_window_test.png"), image);
  EXPECT_TRUE(saved.ok()) << saved.error();

  // Scales a logical point by the captured pixels per point: at a scale of 1.5, point (32, 58)
  // reads pixel (48, 87). Alpha is forced to 255, so only the colour is compared.
  auto pixel = [&](float x, float y) {
    const std::uint8_t* p =
        image.at(static_cast<std::uint32_t>(x * ppp), static_cast<std::uint32_t>(y * ppp));
    return Rgba{p[0], p[1], p[2], 255};
  };
  EXPECT_EQ(pixel(6, 6), setup::kWindowBackground);
  EXPECT_EQ(pixel(18 + 14, 18 + 40), setup::kAccent);  // the header's amber bar
  EXPECT_TRUE(cleanup == std::nullopt);
}

TEST(InstallerWindowUnderWine, ASecondInstallerExitsWhileTheFirstIsOpen) {
  const TestUser user = make_test_user("second");
  // The first installer's window stays open until this test closes it.
  const std::wstring setup = win32::widen(bin_file("corvane_setup_fake.exe"));
  // The program path is quoted. The buffer is passed writable because CreateProcessW may modify
  // its command-line argument.
  std::wstring line = L"\"" + setup + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  ASSERT_TRUE(CreateProcessW(setup.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                             win32::widen(user.root).c_str(), &startup, &info));
  // Wrapping both handles closes them on every exit path, including a failed ASSERT.
  win32::UniqueHandle first(info.hProcess);
  win32::UniqueHandle first_thread(info.hThread);
  const std::wstring title = win32::widen(setup::installer_title(false));
  // The first installer counts as running once a top-level window with the installer's title
  // exists, waited for up to 60 seconds.
  const bool open = wait_until([&] { return FindWindowW(nullptr, title.c_str()) != nullptr; },
                               std::chrono::milliseconds(60000));

  const RunResult second = run_program(bin_file("corvane_setup_fake.exe"), {"--silent"}, user.root,
                                       std::chrono::milliseconds(30000));
  // The first installer is terminated before any assertion, so a failing check cannot leave it
  // running.
  TerminateProcess(first.get(), 0);
  WaitForSingleObject(first.get(), 10000);
  ASSERT_TRUE(open) << "the first installer showed no window";
  ASSERT_TRUE(second.exited) << second.error;
  EXPECT_EQ(second.exit_code, 1u);
  EXPECT_FALSE(file_exists(user.program())) << "the second installer installed all the same";
}

}  // namespace
}  // namespace corvane::test

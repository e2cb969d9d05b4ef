/*
 * Runs the installer app in an ImGuiHarness, redrawing after each click or key. It clears the
 * paint recorder before every frame and latches any close request.
 */
#include "support/installer_window.h"

namespace corvane::test {

void InstallerWindowTest::open(bool uninstall) {
  // Emplacing replaces any app opened before.
  app_.emplace(ui.context(), system, uninstall, cleanup, &recorder);
  draw();
}

void InstallerWindowTest::draw() {
  int frames = 0;
  do {
    one_frame();
  } while (ui.last().another_frame_now && ++frames < 64);
  // The extra frame shows the result of input that acted in the previous one.
  one_frame();
}

void InstallerWindowTest::one_frame() {
  ui.frame([&](WindowContext& w) {
    recorder.clear();
    app_->frame(w);
  });
  // Stays true once any frame has asked to close.
  closed = closed || ui.last().plan.close;
}

void InstallerWindowTest::click(std::string_view label) {
  const setup::DrawnControl* control = app_->control(label);
  // A failed ASSERT returns from this void function, so no click is queued.
  ASSERT_NE(control, nullptr) << label;
  const Vec2 c = control->rect.center();
  ui.click(c.x, c.y);
  draw();
}

void InstallerWindowTest::tap(std::uint16_t virtual_key) {
  ui.tap(virtual_key);
  draw();
}

}  // namespace corvane::test

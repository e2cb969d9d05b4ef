#pragma once
// The installer's window without a window, driven as the window drives it: a gtest
// fixture that opens it in install or uninstall mode over a recording system, draws
// frames until the input is replayed, clicks its controls by label and taps keys.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string_view>

#include "setup/installer_app.h"
#include "support/imgui_harness.h"
#include "support/recording_setup_system.h"

namespace corvane::test {

class InstallerWindowTest : public ::testing::Test {
 protected:
  void open(bool uninstall);
  // Frames until the input is replayed, and one more: a press acts in the frame that
  // sees it, and its result shows in the next.
  void draw();
  void one_frame();
  bool shows(std::string_view label) const { return app_->control(label) != nullptr; }
  void click(std::string_view label);
  void tap(std::uint16_t virtual_key);
  setup::InstallerApp& app() { return *app_; }

  ImGuiHarness ui{setup::kInstallerWidth, setup::kInstallerHeight};
  RecordingSetupSystem system;
  std::optional<setup::SelfCleanup> cleanup;
  PaintRecorder recorder;
  bool closed = false;  // some frame asked to close the window

 private:
  std::optional<setup::InstallerApp> app_;
};

}  // namespace corvane::test

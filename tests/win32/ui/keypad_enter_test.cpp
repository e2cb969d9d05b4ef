// Keypad Enter in the real window under Wine does in a text field what Enter does: it
// ends the edit of a one-line field and breaks the line in a multi-line one. The keys
// come as the system sends them (VK_RETURN, with the extended-key bit for the keypad's),
// through the window's message loop. Frames are counted, never timed.

#include <windows.h>

#include <gtest/gtest.h>
#include <imgui.h>

#include <memory>
#include <string>

#include "core/text_format.h"
#include "ui/host/window_host.h"

namespace corvane {
namespace {

constexpr int kFrameLimit = 600;
constexpr LPARAM kEnterScan = 0x1C;

void post_enter(HWND hwnd, bool keypad) {
  const LPARAM extended = keypad ? (LPARAM{1} << 24) : 0;
  const LPARAM down = 1 | (kEnterScan << 16) | extended;
  const LPARAM up = down | (LPARAM{1} << 30) | (LPARAM{1} << 31);
  PostMessageW(hwnd, WM_KEYDOWN, VK_RETURN, down);
  PostMessageW(hwnd, WM_KEYUP, VK_RETURN, up);
}

struct Outcome {
  std::string failure;
  bool line_field_left = false;
  std::string multi_line_text;
};

class EnterApp final : public WindowApp {
 public:
  EnterApp(bool keypad, Outcome& out) : keypad_(keypad), out_(out) {}

  void frame(WindowContext& w) override {
    ++frames_;
    w.request_repaint();
    if (frames_ > kFrameLimit) {
      out_.failure = format("stuck at step {}", step_);
      w.commands().close();
      return;
    }
    HWND hwnd = reinterpret_cast<HWND>(*w.native_handle());
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(w.viewport().width, w.viewport().height));
    ImGui::Begin("fields", nullptr, ImGuiWindowFlags_NoDecoration);
    if (step_ == 0) ImGui::SetKeyboardFocusHere();
    ImGui::InputText("##line", line_, sizeof line_);
    const bool line_active = ImGui::IsItemActive();
    const bool line_left = ImGui::IsItemDeactivated();
    if (step_ == 3) ImGui::SetKeyboardFocusHere();
    ImGui::InputTextMultiline("##lines", lines_, sizeof lines_);
    const bool lines_active = ImGui::IsItemActive();
    ImGui::End();

    switch (step_) {
      case 0: step_ = 1; break;
      case 1:
        if (line_active) {
          post_enter(hwnd, keypad_);
          step_ = 2;
        }
        break;
      case 2:
        if (line_left) {
          out_.line_field_left = true;
          step_ = 3;
        } else if (++waited_ > 60) {
          step_ = 3;  // never left: recorded as such
        }
        break;
      case 3: step_ = 4; break;
      case 4:
        if (lines_active) {
          post_enter(hwnd, keypad_);
          step_ = 5;
          waited_ = 0;
        }
        break;
      case 5:
        if (lines_[0] != '\0' || ++waited_ > 60) {
          out_.multi_line_text = lines_;
          w.commands().close();
          step_ = 6;
        }
        break;
      default: break;
    }
  }

 private:
  bool keypad_;
  Outcome& out_;
  int frames_ = 0;
  int step_ = 0;
  int waited_ = 0;
  char line_[64] = "C:\\r.exe";
  char lines_[64] = "";
};

TEST(KeypadEnter, EndsALineEditAndBreaksALineAsEnterDoes) {
  for (const bool keypad : {false, true}) {
    SCOPED_TRACE(keypad ? "keypad Enter" : "Enter");
    WindowOptions options;
    options.title = "Corvane — keypad Enter test";
    options.app_name = "CorvaneKeypadEnterTest";
    options.inner_size = {400.0f, 300.0f};
    options.decorations = false;
    Outcome out;
    const Status run = run_window(
        options, [&](WindowContext&) { return std::make_unique<EnterApp>(keypad, out); });
    ASSERT_TRUE(run.ok()) << run.error();
    EXPECT_EQ(out.failure, "");
    EXPECT_TRUE(out.line_field_left);
    EXPECT_EQ(out.multi_line_text, "\n");
  }
}

}  // namespace
}  // namespace corvane

/*
 * Runs each test frame through the harness and rebuilds the per-frame state in a fixed order
 * before the test body draws inside a borderless host window. settle repeats frames until no input
 * is queued and the last frame asks for no further frame. The two finders filter the recorder's
 * rectangle ops by colour.
 */
#include "support/ui_fixture.h"

#include "ui/widgets/interaction.h"

namespace corvane::test {

UiFixture::UiFixture(float width, float height)
    : harness(width, height), ui{&harness.context(), &access, &recorder, &look} {
  ImGui::GetIO().ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
}

void UiFixture::frame(const std::function<void()>& body) {
  harness.frame([&](WindowContext&) {
    prepare_keyboard_tabbing();
    // Clearing the recorder and the access tree before the body runs means later queries see only
    // the last frame's paint ops and nodes.
    recorder.clear();
    access.begin_frame();
    // The theme is applied before look is rebuilt because make_look reads theme.style.
    apply_theme(theme, config, false, &harness.context());
    look = make_look(config, theme.style);
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    const Rect r = host.value_or(Rect{{0, 0}, {display.x, display.y}});
    ImGui::SetNextWindowPos({r.min.x, r.min.y});
    ImGui::SetNextWindowSize({r.width(), r.height()});
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {padding.x, padding.y});
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    // A minimum size of one stops ImGui from enlarging a host rectangle smaller than its default
    // minimum window size.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowMinSize, {1.0f, 1.0f});
    ImGui::Begin("test_host", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoResize);
    // Popping right after Begin limits the three overrides to the host window, so windows the body
    // opens keep the theme's padding, border and minimum size.
    ImGui::PopStyleVar(3);
    body();
    ImGui::End();
  });
}

void UiFixture::settle(const std::function<void()>& body) {
  // A do-while loop guarantees at least one frame, even when nothing is queued.
  do {
    frame(body);
  } while (harness.input().pending() || harness.last().another_frame_now);
}

std::vector<const PaintOp*> UiFixture::rect_fills_of(Rgba colour) const {
  std::vector<const PaintOp*> out;
  for (const PaintOp* op : recorder.of_kind(PaintOp::Kind::RectFilled)) {
    if (op->fill == colour) out.push_back(op);
  }
  return out;
}

std::vector<const PaintOp*> UiFixture::rect_strokes_of(Rgba colour) const {
  std::vector<const PaintOp*> out;
  for (const PaintOp* op : recorder.of_kind(PaintOp::Kind::RectStroke)) {
    if (op->stroke.color == colour) out.push_back(op);
  }
  return out;
}

}  // namespace corvane::test

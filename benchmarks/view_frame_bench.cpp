// CPU time of one whole headless frame of the window (title bar, status strip, rail and
// the central panel of one page) at 1180 x 740 with the view tests' full status: 600
// samples, 120 events, three load buckets and a learning curve. Dear ImGui runs without
// a renderer: the cost is the frame's own layout and drawing into the draw lists, up to
// Render. The counters give what the frame hands to the renderer: vertices, indices and
// draw calls.

#include <benchmark/benchmark.h>

#include <imgui.h>

#include <string>
#include <vector>

#include "app/frame_context.h"
#include "app/window_panels.h"
#include "support/full_snapshot.h"
#include "ui/chrome/panels.h"
#include "ui/fonts.h"
#include "ui/frame_runner.h"
#include "ui/input_replay.h"
#include "ui/theme/look.h"
#include "ui/theme/theme_apply.h"
#include "ui/widgets/accessibility_tree.h"
#include "ui/widgets/ui_context.h"
#include "ui/window_context.h"

namespace corvane {
namespace {

// One Dear ImGui context with the window's fonts, driven as the window drives it.
class HeadlessWindow {
 public:
  HeadlessWindow() : context_(fonts_), runner_(context_, input_) {
    imgui_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(imgui_);
    configure_imgui_io(ImGui::GetIO());
    ImGui::GetIO().BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
  }
  ~HeadlessWindow() { ImGui::DestroyContext(imgui_); }
  HeadlessWindow(const HeadlessWindow&) = delete;
  HeadlessWindow& operator=(const HeadlessWindow&) = delete;

  const ImDrawData* frame(Page page) {
    runner_.prepare(1.0f);
    FrameInput input;
    input.framebuffer_width = 1180.0f;
    input.framebuffer_height = 740.0f;
    const FrameResult result = runner_.run(input, [&](WindowContext& window) {
      apply_theme(theme_, config_, false, &window);
      access_.begin_frame();
      const Look look = make_look(config_, theme_.style);
      const UiContext ui{&window, &access_, nullptr, &look};
      FrameContext frame{config_,      status_,
                         {},           page,
                         std::nullopt, AutostartStatus{AutostartStatus::Disabled{}},
                         view_state_,  is_compact(ImGui::GetIO().DisplaySize.x)};
      draw_window_panels(ui, frame);
      draw_window_outline(ui);
    });
    return result.draw_data;
  }

 private:
  FontRegistry fonts_;
  ImGuiContext* imgui_ = nullptr;
  WindowContext context_;
  InputReplay input_;
  FrameRunner runner_;
  AppConfig config_;
  SharedState status_ = test::full_snapshot();
  ViewState view_state_;
  ThemeCache theme_;
  AccessTree access_;
};

// What one frame hands to the renderer (software OpenGL pays per triangle and per draw).
void count_draw_data(benchmark::State& state, const ImDrawData& data) {
  int draw_calls = 0;
  for (int n = 0; n < data.CmdListsCount; ++n) {
    for (const ImDrawCmd& cmd : data.CmdLists[n]->CmdBuffer) {
      if (cmd.UserCallback == nullptr && cmd.ElemCount > 0) ++draw_calls;
    }
  }
  state.counters["vertices"] = data.TotalVtxCount;
  state.counters["indices"] = data.TotalIdxCount;
  state.counters["draw_calls"] = draw_calls;
  state.counters["draw_lists"] = data.CmdListsCount;
}

void BM_ViewFrame(benchmark::State& state) {
  const auto page = static_cast<Page>(state.range(0));
  HeadlessWindow window;
  // The first frames bake the fonts and settle the layout.
  for (int i = 0; i < 8; ++i) window.frame(page);
  for (auto _ : state) window.frame(page);
  count_draw_data(state, *window.frame(page));
  state.SetLabel(std::string(page_name(page)));
}
BENCHMARK(BM_ViewFrame)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace corvane

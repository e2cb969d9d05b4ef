// CPU time of one whole headless frame of the window (title bar, status strip, rail and
// the central panel of one page) at 1180 x 740 with a full status: 600 samples, 120
// events, three load buckets and a learning curve. Dear ImGui runs without a renderer:
// the cost is the frame's own layout and drawing into the draw lists, up to Render. The
// counters give what the frame hands to the renderer: vertices, indices and draw calls.

#include <benchmark/benchmark.h>

#include <imgui.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/frame_context.h"
#include "app/window_panels.h"
#include "core/text_format.h"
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

SharedState full_status() {
  SharedState s = SharedState::initial();
  for (int i = 0; i < 600; ++i) {
    TelemetrySample t = s.latest;
    const float phase = static_cast<float>(i) * 0.05f;
    t.timestamp_ms = 1000u * static_cast<std::uint64_t>(i + 1);
    t.time_label = format("14:{:02}:{:02}", i / 60 % 60, i % 60);
    t.cpu_temp_c = 68.0f + 9.0f * std::sin(phase);
    t.gpu_temp_c = 60.0f + 6.0f * std::sin(phase * 0.7f + 1.0f);
    t.cpu_mhz = 3900 + static_cast<std::uint32_t>(300.0f * std::sin(phase));
    t.gpu_mhz = 1700;
    t.cpu.offset_mv = -45;
    t.gpu.offset_mv = -60;
    t.gpu_present = true;
    s.history.push_back(t);
  }
  s.latest = s.history.back();
  for (int i = 0; i < 120; ++i) {
    s.events.push_back(
        EventLogEntry{format("14:{:02}:{:02}", i / 60, i % 60), i % 3 == 0 ? "WATCHDOG" : "HW",
                      format("Applied CPU -45 mV, GPU -60 mV at 92% cap ({})", i), i % 3 == 0});
  }
  s.algorithm.buckets = {
      BucketSummary{"GamingMixed", true, 4.8f, -45, 14, 4180.0f, 99.4f, 92},
      BucketSummary{"CpuHeavy", true, 3.9f, -40, 9, 4050.0f, 98.7f, 94},
      BucketSummary{"GpuHeavy", true, 5.4f, -60, 11, 2685.0f, 100.0f, 90},
  };
  for (int i = 0; i < 24; ++i) {
    MaePoint m;
    m.samples_trained = 10u * static_cast<std::uint64_t>(i + 1);
    m.cpu_mae_c = 3.8f - 0.11f * static_cast<float>(i);
    m.gpu_mae_c = 3.1f - 0.09f * static_cast<float>(i);
    m.clock_gain_pct = 0.8f + 0.18f * static_cast<float>(i);
    m.weight_norm = 1.24f + 0.02f * static_cast<float>(i);
    s.algorithm.mae_history.push_back(m);
  }
  return s;
}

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
  SharedState status_ = full_status();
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
BENCHMARK(BM_ViewFrame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace corvane

// CPU time of one whole headless frame of the window (title bar, status strip, rail and
// the central panel of one page) at 1180 x 740 with the view tests' full status: 600
// samples, 120 events, three load buckets and a learning curve. Dear ImGui runs without
// a renderer: the cost is the frame's own layout and drawing into the draw lists, up to
// Render. The counters give what the frame hands to the renderer: vertices, indices and
// draw calls.

#include <benchmark/benchmark.h>

#include <imgui.h>

#include <string>

#include "support/headless_window.h"
#include "ui/page.h"

namespace corvane {
namespace {

using test::HeadlessWindow;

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

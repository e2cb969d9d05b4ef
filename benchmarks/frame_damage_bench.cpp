// What the window renders again a second later, and what finding it costs: the whole
// headless window (as in the frame benchmark) with the view tests' full status, then one
// more sample and event. The time is FrameDamage::update over the frame's draw lists
// after the backdrop; the counters give the damaged share of the window and the number of
// rectangles rendered.

#include <benchmark/benchmark.h>

#include <imgui.h>

#include <string>

#include "support/full_snapshot.h"
#include "support/headless_window.h"
#include "ui/render/frame_damage.h"
#include "ui/page.h"

namespace corvane {
namespace {

using test::HeadlessWindow;

void BM_FrameDamage(benchmark::State& state) {
  const auto page = static_cast<Page>(state.range(0));
  HeadlessWindow window;
  for (int i = 0; i < 8; ++i) window.frame(page);
  FrameDamage damage;
  damage.update(*window.frame(page), 1);
  test::advance_one_second(window.status());
  const ImDrawData& next = *window.frame(page);
  const FrameDamage::Rects rects = damage.update(next, 1);
  long long damaged = 0;
  for (const PixelRect& r : rects) damaged += r.area();
  for (auto _ : state) benchmark::DoNotOptimize(damage.update(next, 1).size());
  state.counters["damaged_pct"] =
      100.0 * static_cast<double>(damaged) / static_cast<double>(framebuffer_rect(next).area());
  state.counters["rects"] = static_cast<double>(rects.size());
  state.SetLabel(std::string(page_name(page)));
}
BENCHMARK(BM_FrameDamage)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace corvane

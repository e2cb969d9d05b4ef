// What the window renders again a second later, and what finding it costs: the whole
// headless window (as in the frame benchmark) with the view tests' full status, then one
// more sample and event. The time is the window's frame plan deciding a frame after the
// other (the frame's bytes compared, the backdrop's lists, the damage over the lists after
// the backdrop, the passes cut), on a canvas that draws nothing; the counters give the
// damaged share of the window and the number of rectangles rendered.

#include <benchmark/benchmark.h>

#include <imgui.h>

#include <memory>
#include <string>
#include <vector>

#include "support/full_snapshot.h"
#include "support/headless_window.h"
#include "ui/page.h"
#include "ui/render/frame_plan.h"

namespace corvane {
namespace {

using test::HeadlessWindow;

// A frame's draw data that outlives the frame.
class KeptDrawData {
 public:
  explicit KeptDrawData(const ImDrawData& data) : data_(data) {
    for (int l = 0; l < data.CmdListsCount; ++l) {
      lists_.emplace_back(data.CmdLists[l]->CloneOutput());
      pointers_.push_back(lists_.back().get());
    }
    data_.CmdLists = pointers_.data();
  }
  ImDrawData& data() { return data_; }

 private:
  struct Destroy {
    void operator()(ImDrawList* list) const { IM_DELETE(list); }
  };
  ImDrawData data_;
  std::vector<std::unique_ptr<ImDrawList, Destroy>> lists_;
  std::vector<ImDrawList*> pointers_;
};

// Keeps only what the plan asks to clear in damaged passes.
class CountingCanvas final : public FrameCanvas {
 public:
  bool prepare_image(KeptImage, int, int, bool& resized) override {
    resized = false;
    return true;
  }
  void clear(const PixelRect& rect) override {
    ++clears;
    cleared += rect.area();
  }
  void render(ImDrawData&) override {}
  void copy_to_window(KeptImage, const PixelRect&) override {}
  void keep(KeptImage, const PixelRect&) override {}
  void read_back() override {}

  int clears = 0;
  long long cleared = 0;
};

void BM_FrameDamage(benchmark::State& state) {
  const auto page = static_cast<Page>(state.range(0));
  HeadlessWindow window;
  for (int i = 0; i < 8; ++i) window.frame(page);
  KeptDrawData before(*window.frame(page));
  test::advance_one_second(window.status());
  KeptDrawData next(*window.frame(page));
  const PixelRect frame = framebuffer_rect(next.data());
  const FramePlan::Target target{frame.x1, frame.y1, true, false};

  // The backdrop image made and the last frame kept, as on the screen a second earlier.
  FramePlan plan({});
  CountingCanvas canvas;
  plan.draw(before.data(), target, canvas);
  plan.draw(next.data(), target, canvas);
  plan.draw(before.data(), target, canvas);
  canvas.clears = 0;
  canvas.cleared = 0;
  plan.draw(next.data(), target, canvas);
  const int rects = canvas.clears;
  const long long damaged = canvas.cleared;

  bool second = false;
  for (auto _ : state) {
    benchmark::DoNotOptimize(plan.draw(second ? next.data() : before.data(), target, canvas));
    second = !second;
  }
  state.counters["damaged_pct"] =
      100.0 * static_cast<double>(damaged) / static_cast<double>(frame.area());
  state.counters["rects"] = static_cast<double>(rects);
  state.SetLabel(std::string(page_name(page)));
}
BENCHMARK(BM_FrameDamage)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace corvane

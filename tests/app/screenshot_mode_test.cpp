// Screenshot mode: the demo series, the page per shot, the capture cadence, the files and
// the quit at the end.

#include <gtest/gtest.h>

#include "app/screenshot_mode.h"
#include "platform/file_system.h"
#include "platform/paths.h"
#include "support/app_rig.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

using test::AppRig;
using test::AppRigOptions;
using test::Journal;

// Builds a latest sample whose fields the demo series either scales from (CPU and GPU temperature,
// GPU presence, timestamp, maximum clocks) or copies unchanged (label, name, load, mode). The
// maximum clocks are zero here, so the first test sees the series' own clock figures.
TelemetrySample demo_template(bool gpu) {
  TelemetrySample l = SharedState::initial().latest;
  l.time_label = "09:00:00";
  l.cpu_name = "Test CPU";
  l.cpu_temp_c = 50.0f;
  l.gpu_temp_c = 90.0f;
  l.gpu_present = gpu;
  // The last of the 48 demo samples takes this timestamp and each earlier one is a second older,
  // so index 23 is 100000 − 24000 = 76000 and index 0 is 100000 − 47000 = 53000.
  l.timestamp_ms = 100000;
  l.cpu_max_mhz = 0;
  l.gpu_max_mhz = 0;
  l.cpu_load_pct = 37.0f;
  l.thermal_mode = ThermalMode::DeepUv;
  return l;
}

TEST(ScreenshotDemo, SeriesValuesAtSampleIndices) {
  SharedState s = SharedState::initial();
  // The template has no GPU, so the GPU temperatures come from the series' own base near 66, not
  // from the template's 90.
  s.latest = demo_template(false);
  // The return value tells whether demo data was put in; an initial state with empty history must
  // get it.
  ASSERT_TRUE(fill_demo_data(s));
  ASSERT_EQ(s.history.size(), 48u);
  struct Case {
    std::size_t i;
    std::uint64_t timestamp_ms;
    float cpu_c;
    float gpu_c;  // around 66 without a GPU
    std::uint32_t cpu_mhz;
    std::uint32_t gpu_mhz;
    std::int32_t cpu_mv;
    std::int32_t gpu_mv;
  } cases[] = {
      {0, 53000, 64.0f, 66.0f, 3096, 2015, -20, -25},  // 2400 x 0.84 in float is just below 2016
      {23, 76000, 58.8506f, 61.8995f, 3236, 2098, -32, -42},
      {47, 100000, 58.0343f, 61.1805f, 3384, 2184, -45, -60},
  };
  for (const Case& c : cases) {
    const TelemetrySample& x = s.history[c.i];
    EXPECT_EQ(x.timestamp_ms, c.timestamp_ms) << c.i;
    EXPECT_NEAR(x.cpu_temp_c, c.cpu_c, 1e-3) << c.i;
    EXPECT_NEAR(x.gpu_temp_c, c.gpu_c, 1e-3) << c.i;
    EXPECT_EQ(x.cpu_mhz, c.cpu_mhz) << c.i;
    EXPECT_EQ(x.gpu_mhz, c.gpu_mhz) << c.i;
    EXPECT_EQ(x.cpu.offset_mv, c.cpu_mv) << c.i;
    EXPECT_EQ(x.gpu.offset_mv, c.gpu_mv) << c.i;
    // These fields are the same at every checked index, so only temperatures, clocks and offsets
    // move along the series.
    EXPECT_EQ(x.cpu.verified_stable_mv, -40);
    EXPECT_EQ(x.gpu.verified_stable_mv, -55);
    EXPECT_EQ(x.cpu.cap_pct, 92.0f);
    EXPECT_EQ(x.gpu.cap_pct, 90.0f);
    EXPECT_TRUE(x.clock_gain_valid);
    EXPECT_FLOAT_EQ(x.clock_gain_pct, 4.8f);
    EXPECT_FLOAT_EQ(x.throttle_free_pct, 99.4f);
    // Everything else is the template's.
    EXPECT_EQ(x.time_label, "09:00:00");
    EXPECT_EQ(x.cpu_name, "Test CPU");
    EXPECT_EQ(x.cpu_load_pct, 37.0f);
    EXPECT_EQ(x.thermal_mode, ThermalMode::DeepUv);
  }
  // After filling, latest is the last demo sample, so anything that shows latest shows the end of
  // the series.
  EXPECT_EQ(s.latest, s.history.back());
}

TEST(ScreenshotDemo, GpuBaseTimestampFloorAndClamps) {
  SharedState s = SharedState::initial();
  s.latest = demo_template(true);  // GPU at 90: clamped to 78, + 10 = 88
  // With latest at 5000 ms, index 42 is 5000 − 5 × 1000 = 0 and lower indices would go below zero;
  // the test expects them to stop at 0 instead of wrapping the unsigned value.
  s.latest.timestamp_ms = 5000;
  s.latest.cpu_temp_c = 200.0f;  // c0 clamped to 82
  s.latest.cpu_max_mhz = 5000;
  fill_demo_data(s);
  EXPECT_EQ(s.history[0].timestamp_ms, 0u);   // never below zero
  EXPECT_EQ(s.history[42].timestamp_ms, 0u);  // 5000 - 5000
  EXPECT_EQ(s.history[43].timestamp_ms, 1000u);
  EXPECT_FLOAT_EQ(s.history[0].gpu_temp_c, 82.0f);  // 88 clamped to the series' ceiling
  EXPECT_FLOAT_EQ(s.history[0].cpu_temp_c, 89.0f);  // 82 + 14 clamped
  EXPECT_EQ(s.history[0].cpu_mhz, 4300u);           // the real maximum wins over 3600
}

// Demo algorithm tables are put in only when the state's own tables are empty, and demo history
// only when there is little real history.
TEST(ScreenshotDemo, TablesFilledOnlyWhenEmptyAndRealHistoryKept) {
  SharedState s = SharedState::initial();
  fill_demo_data(s);
  ASSERT_EQ(s.algorithm.buckets.size(), 3u);
  EXPECT_EQ(s.algorithm.buckets[0],
            (BucketSummary{"GamingMixed", true, 4.8f, -45, 14, 4180.0f, 99.4f, 92}));
  EXPECT_EQ(s.algorithm.buckets[2],
            (BucketSummary{"GpuHeavy", true, 5.4f, -60, 11, 2685.0f, 100.0f, 90}));
  ASSERT_EQ(s.algorithm.mae_history.size(), 24u);
  EXPECT_EQ(s.algorithm.mae_history[0].samples_trained, 10u);
  EXPECT_EQ(s.algorithm.mae_history[23].samples_trained, 240u);
  EXPECT_FLOAT_EQ(s.algorithm.mae_history[0].cpu_mae_c, 3.8f);
  EXPECT_FLOAT_EQ(s.algorithm.mae_history[23].cpu_mae_c, 1.27f);
  EXPECT_FLOAT_EQ(s.algorithm.mae_history[23].gpu_mae_c, 1.03f);
  EXPECT_FLOAT_EQ(s.algorithm.mae_history[23].clock_gain_pct, 4.94f);
  EXPECT_FLOAT_EQ(s.algorithm.mae_history[23].weight_norm, 1.70f);

  // The daemon's own tables are kept.
  SharedState own = SharedState::initial();
  own.algorithm.buckets = {BucketSummary{"Idle"}};
  own.algorithm.mae_history = {MaePoint{5}};
  fill_demo_data(own);
  EXPECT_EQ(own.algorithm.buckets.size(), 1u);
  EXPECT_EQ(own.algorithm.mae_history.size(), 1u);

  // 24 real samples are shown as they are.
  SharedState real = SharedState::initial();
  // 24 copies of the initial sample count as enough real history: the call returns false and
  // changes neither the history nor the empty algorithm tables.
  real.history.assign(24, real.latest);
  EXPECT_FALSE(fill_demo_data(real));
  EXPECT_EQ(real.history.size(), 24u);
  EXPECT_TRUE(real.algorithm.buckets.empty());
}

TEST(ScreenshotDemo, FileNames) {
  const char* names[] = {"shot-home.png",       "shot-control.png",  "shot-algorithm.png",
                         "shot-appearance.png", "shot-settings.png", "shot-extra.png"};
  // Indices 0 to 4 name the five pages; every later index, 5 and 99 included, shares the extra
  // name.
  for (std::uint64_t i = 0; i < 6; ++i) EXPECT_EQ(screenshot_file_name(i), names[i]);
  EXPECT_EQ(screenshot_file_name(99), "shot-extra.png");
}

// Two by one pixels at four bytes each is the 8 bytes given, so the image is well formed however
// it is encoded.
RgbaImage tiny_image() { return RgbaImage{2, 1, std::vector<std::uint8_t>(8, 200)}; }

struct ShotRun {
  std::vector<int> request_frames;  // frame numbers (from 1) that asked for a capture
  std::vector<Page> pages;          // the page while each shot was requested
  int frames = 0;
  bool closed = false;
};

// Runs frames, delivering each requested capture in the next frame, until the window
// closes (or a safety limit).
ShotRun run_screenshots(AppRig& rig) {
  ShotRun run;
  // The 200-frame limit makes a mode that never closes fail the test instead of hanging it.
  while (!run.closed && run.frames < 200) {
    const FrameResult& r = rig.frame();
    ++run.frames;
    run.closed = r.plan.close;
    if (r.plan.screenshot) {
      run.request_frames.push_back(run.frames);
      run.pages.push_back(rig.app().page());
      // The image is handed over after the frame that asked for it, so the app sees it only in the
      // next frame, as a real capture would.
      rig.ui.deliver_screenshot(tiny_image());
    }
    if (!run.closed) {
      // Each frame before the close must ask for an immediate repaint, so the mode keeps moving
      // without any input.
      EXPECT_EQ(r.repaint_after, std::chrono::milliseconds{0}) << run.frames;
    }
  }
  return run;
}

TEST(ScreenshotMode, FivePagesFiveImagesThenQuit) {
  test::TempDir dir;
  // Neither folder exists yet; the run must create both before writing the images.
  const std::string shots = join_path(join_path(dir.path(), "new"), "shots");  // parents created
  AppRigOptions options;
  options.screenshot_dir = shots;
  AppRig rig(options);
  const ShotRun run = run_screenshots(rig);

  // The first capture in the fourth frame, each further one in the fourth frame after the
  // previous image arrived.
  EXPECT_EQ(run.request_frames, (std::vector<int>{4, 9, 14, 19, 24}));
  // One shot per page, taken in kAllPages order, shows that the page moves on only after each
  // image arrives.
  EXPECT_EQ(run.pages, (std::vector<Page>(kAllPages.begin(), kAllPages.end())));
  EXPECT_TRUE(run.closed);
  // The close comes in the frame right after the fifth request: 24 + 1 = 25 frames.
  EXPECT_EQ(run.frames, 25);
  for (std::uint64_t i = 0; i < 5; ++i) {
    Result<std::string> png =
        system_file_system().read_file(join_path(shots, screenshot_file_name(i)));
    ASSERT_TRUE(png.ok()) << i;
    // Bytes 1 to 3 of the PNG signature spell PNG, so this confirms each file holds an encoded
    // image.
    EXPECT_EQ(png->substr(1, 3), "PNG") << i;
  }
  // Only five captures are taken, so nothing is written under the extra name.
  EXPECT_FALSE(system_file_system().is_regular_file(join_path(shots, "shot-extra.png")));
  // The normal quit: the daemon is told to shut down, the tray icon disappears.
  EXPECT_EQ(rig.journal, (Journal{"save", "shutdown", "tray dropped"}));
  // The directory is cleared once the series ends, which leaves screenshot mode off.
  EXPECT_FALSE(rig.app().screenshot_mode().dir.has_value());
}

// A file stands where a parent folder must be, so every image write fails; the mode must still
// count five captures and quit.
TEST(ScreenshotMode, UnwritableFolderStillQuitsAfterTheFifthCapture) {
  test::TempDir dir;
  const std::string blocker = join_path(dir.path(), "not-a-folder");
  ASSERT_TRUE(system_file_system().write_file(blocker, "x", false));
  AppRigOptions options;
  options.screenshot_dir = join_path(blocker, "shots");
  AppRig rig(options);
  const ShotRun run = run_screenshots(rig);
  EXPECT_EQ(run.request_frames.size(), 5u);
  EXPECT_TRUE(run.closed);
  // Exactly one shutdown request shows the failed writes neither skip the quit nor repeat it.
  EXPECT_EQ(rig.daemon.shutdown_requests, 1);
}

TEST(ScreenshotMode, WaitsWhileNoImageArrives) {
  AppRigOptions options;
  options.screenshot_dir = "unused";
  AppRig rig(options);
  int requests = 0;
  // No image is ever delivered, so after the first request at the fourth frame no second request
  // follows.
  for (int i = 0; i < 12; ++i) requests += rig.frame().plan.screenshot ? 1 : 0;
  EXPECT_EQ(requests, 1);
  EXPECT_TRUE(rig.app().screenshot_mode().requested);
  EXPECT_EQ(rig.app().page(), Page::Home);
  // The mode is still waiting on the Home page, and the shutdown flag has not been set.
  EXPECT_FALSE(rig.shutdown->load());
}

TEST(ScreenshotMode, ScreenShowsDemoDataWhileTheDaemonHasLittleHistory) {
  AppRigOptions options;
  options.screenshot_dir = "unused";
  AppRig rig(options);
  TelemetrySample l = demo_template(false);
  rig.daemon.status->write([&](SharedState& s) { s.latest = l; });
  rig.frame();
  // The tray shows the synthetic latest sample; the daemon's state is untouched.
  SharedState expected = SharedState::initial();
  expected.latest = l;
  fill_demo_data(expected);
  // 58°C and −45 mV are the CPU temperature and offset of the last demo sample rounded, so the
  // tray reads the demo copy.
  EXPECT_EQ(rig.tray_record.tooltips.back(), "Corvane [DEEP UV] — CPU 58°C (-45mV)");
  // The daemon's shared history is still empty: the demo data lives only in the app's copy of the
  // state.
  rig.daemon.status->read([](const SharedState& s) {
    EXPECT_TRUE(s.history.empty());
    return 0;
  });
}

}  // namespace
}  // namespace corvane

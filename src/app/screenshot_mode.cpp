/*
 * Drives the capture sequence and fakes telemetry for the images. fill_demo_data replaces a short
 * history with a series derived from the latest sample. advance_screenshot_mode, called once per
 * visible frame, counts frames, requests captures and writes each delivered image until five are
 * done.
 */
#include "app/screenshot_mode.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/paths.h"
#include "ui/png_writer.h"

namespace corvane {
namespace {

void build_demo_history(SharedState& snapshot) {
  const TelemetrySample template_sample = snapshot.latest;
  const TelemetrySample& l = template_sample;
  // Starting temperatures come from the real sample but are clamped, so an odd reading still
  // yields a plausible curve. Without a GPU, the start is fixed at 66.
  const float c0 = std::clamp(l.cpu_temp_c, 42.0f, 82.0f);
  const float g0 = l.gpu_present ? std::clamp(l.gpu_temp_c, 40.0f, 78.0f) + 10.0f : 66.0f;
  // Clocks are worked out in 32-bit floats like every other demo value: 2400 x 0.84 then
  // lands just below 2016 and is cut to 2015.
  const auto cpu_max = static_cast<float>(std::max<std::uint32_t>(l.cpu_max_mhz, 3600));
  const auto gpu_max = static_cast<float>(std::max<std::uint32_t>(l.gpu_max_mhz, 2400));
  constexpr float kLast = static_cast<float>(kDemoSampleCount - 1);

  snapshot.history.clear();
  for (std::size_t i = 0; i < kDemoSampleCount; ++i) {
    // t runs from 0 at the oldest sample to 1 at the newest (i divided by 47).
    const float t = static_cast<float>(i) / kLast;
    // r grows with t and stops at 7.2 from t of about 0.76 on, so temperatures fall early and then
    // flatten. s adds 1.1 periods of a sine wave.
    const float r = std::min(9.5f * t, 7.2f);
    const float s = std::sin(2.2f * std::numbers::pi_v<float> * t);
    // Samples are spaced 1 s apart and end at the latest timestamp. The oldest is 47000 ms back,
    // clamped at 0 when the latest is earlier.
    const std::uint64_t back_ms = static_cast<std::uint64_t>(kDemoSampleCount - 1 - i) * 1000;

    TelemetrySample sample = l;
    sample.timestamp_ms = l.timestamp_ms > back_ms ? l.timestamp_ms - back_ms : 0;
    sample.cpu_temp_c = std::clamp(c0 + 14.0f - r + 2.1f * s, 38.0f, 89.0f);
    sample.gpu_temp_c = std::clamp(g0 - 0.8f * r + 1.6f * s, 36.0f, 82.0f);
    sample.cpu_mhz = static_cast<std::uint32_t>(cpu_max * (0.86f + 0.08f * t));
    sample.gpu_mhz = static_cast<std::uint32_t>(gpu_max * (0.84f + 0.07f * t));
    // Offsets step down one millivolt at a time, from -20 at t 0 to -45 at t 1. The GPU goes from
    // -25 to -60.
    sample.cpu.offset_mv = std::max(-20 - static_cast<std::int32_t>(std::floor(25.0f * t)), -55);
    sample.cpu.verified_stable_mv = -40;
    sample.cpu.cap_pct = 92.0f;
    sample.gpu.offset_mv = std::max(-25 - static_cast<std::int32_t>(std::floor(35.0f * t)), -65);
    sample.gpu.verified_stable_mv = -55;
    sample.gpu.cap_pct = 90.0f;
    sample.clock_gain_valid = true;
    sample.clock_gain_pct = 4.8f;
    sample.throttle_free_pct = 99.4f;
    snapshot.history.push_back(std::move(sample));
  }
  // The current readings then match the graph's end.
  snapshot.latest = snapshot.history.back();
}

void fill_demo_buckets(AlgorithmStatus& status) {
  if (!status.buckets.empty()) return;
  status.buckets = {
      BucketSummary{"GamingMixed", true, 4.8f, -45, 14, 4180.0f, 99.4f, 92},
      BucketSummary{"CpuHeavy", true, 3.9f, -40, 9, 4050.0f, 98.7f, 94},
      BucketSummary{"GpuHeavy", true, 5.4f, -60, 11, 2685.0f, 100.0f, 90},
  };
}

void fill_demo_learning_curve(AlgorithmStatus& status) {
  if (!status.mae_history.empty()) return;
  for (std::uint64_t i = 0; i < 24; ++i) {
    const float fi = static_cast<float>(i);
    status.mae_history.push_back(MaePoint{
        10 * (i + 1),
        std::max(3.8f - 0.11f * fi, 0.85f),
        std::max(3.1f - 0.09f * fi, 0.72f),
        std::min(0.8f + 0.18f * fi, 5.1f),
        1.24f + 0.02f * fi,
    });
  }
}

}  // namespace

std::string_view screenshot_file_name(std::uint64_t shot) {
  switch (shot) {
    case 0: return "shot-home.png";
    case 1: return "shot-control.png";
    case 2: return "shot-algorithm.png";
    case 3: return "shot-appearance.png";
    case 4: return "shot-settings.png";
    default: return "shot-extra.png";
  }
}

std::optional<Page> screenshot_page(const ScreenshotMode& mode) {
  if (!mode.dir) return std::nullopt;
  // Past the last page, the index is capped at kPageCount before page_from_index maps it.
  return page_from_index(static_cast<std::size_t>(std::min<std::uint64_t>(mode.shot, kPageCount)));
}

bool fill_demo_data(SharedState& snapshot) {
  // With 24 or more samples, nothing is touched and false is returned.
  if (snapshot.history.size() >= kDemoHistoryThreshold) return false;
  build_demo_history(snapshot);
  fill_demo_buckets(snapshot.algorithm);
  fill_demo_learning_curve(snapshot.algorithm);
  return true;
}

CaptureStep advance_screenshot_mode(ScreenshotMode& mode, const std::optional<RgbaImage>& delivered,
                                    FileSystem& fs) {
  CaptureStep step;
  if (!mode.dir) return step;
  if (delivered) {
    // A folder or image that cannot be written is skipped: the sequence must still end
    // with the quit sequence, never hang.
    (void)fs.create_directories(*mode.dir);
    (void)save_window_image(fs, join_path(*mode.dir, screenshot_file_name(mode.shot)), *delivered);
    // Resetting the frame count and the request flag makes the next page wait four frames again
    // before its capture is requested.
    ++mode.shot;
    mode.frames = 0;
    mode.requested = false;
    if (mode.shot >= kScreenshotCount) {
      mode.dir.reset();
      step.finished = true;
    }
    return step;
  }
  ++mode.frames;
  // The requested flag keeps only one request outstanding per shot, while frames keep counting as
  // it waits.
  if (mode.frames >= kFramesBeforeCapture && !mode.requested) {
    mode.requested = true;
    step.request_capture = true;
  }
  return step;
}

}  // namespace corvane

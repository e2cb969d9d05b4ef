#pragma once
// Screenshot mode (--screenshot-dir): the window shows its five pages in turn, saves one
// PNG image of each into the folder and then quits. While the daemon has little history
// the frame's snapshot is fed a fixed synthetic series, so graphs and tables look
// populated in the images.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/rgba_image.h"
#include "daemon/shared_state.h"
#include "platform/file_system.h"
#include "ui/page.h"

namespace corvane {

// Below this many real samples the demo series is shown instead.
inline constexpr std::size_t kDemoHistoryThreshold = 24;
inline constexpr std::size_t kDemoSampleCount = 48;
inline constexpr std::uint64_t kScreenshotCount = 5;
// Frames drawn on a page before its image is asked for.
inline constexpr std::uint32_t kFramesBeforeCapture = 4;

struct ScreenshotMode {
  std::optional<std::string> dir;  // none: the mode is off (or done)
  std::uint64_t shot = 0;          // index of the next image
  std::uint32_t frames = 0;        // frames since the last image (or the start)
  bool requested = false;          // a capture was asked for and not yet delivered
};

// "shot-home.png" ... "shot-settings.png"; "shot-extra.png" from index 5 on.
std::string_view screenshot_file_name(std::uint64_t shot);

// The page the mode shows while it runs (the page with the shot's number); none once
// all five were taken or the mode is off.
std::optional<Page> screenshot_page(const ScreenshotMode& mode);

// With fewer than 24 samples in the snapshot's history: replaces the history with the
// 48-sample demo series built on the latest sample and makes its last sample the latest;
// fills the bucket table and the learning curve when they are empty. True when it did.
bool fill_demo_data(SharedState& snapshot);

struct CaptureStep {
  bool request_capture = false;  // send the screenshot command this frame
  bool finished = false;         // the fifth image was handled: run the quit sequence
};

// One visible frame of the capture sequence. `delivered` is the image this frame
// received, if any: it is written to the folder (created with its parents; a folder or
// image that cannot be written is skipped) and the next shot begins. Otherwise the
// frame is counted and the capture asked for on the fourth.
CaptureStep advance_screenshot_mode(ScreenshotMode& mode, const std::optional<RgbaImage>& delivered,
                                    FileSystem& fs);

}  // namespace corvane

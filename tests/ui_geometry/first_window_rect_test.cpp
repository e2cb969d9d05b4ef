// The window's first size and place: the wished size at the monitor's scale, kept inside
// the monitor's work area, never below the window's minimum, centred.

#include <gtest/gtest.h>

#include <optional>

#include "ui/host/first_window_rect.h"

namespace corvane {
namespace {

// In logical units; at scale 2 it becomes 1760 x 1120 px, which is why the 192 dpi case is 1120
// tall even though its work area is only 1040 high.
constexpr WindowSize kMinimum{880.0f, 560.0f};

// First case traced: the expected rect is 1180 x 740 at scale 1, and (1920 - 1180) / 2 = 370 and
// (1040 - 740) / 2 = 150 centre it. At 1.5 the height is cut to the 1040 area and the 1770 width
// is centred at 75. With a 16 x 39 frame the width grows by 16 to 1786 while the height stays
// within the area.
TEST(FirstWindowRect, FitsTheWorkAreaAtEveryScaleAndNeverGoesBelowTheMinimum) {
  struct Case {
    const char* what;
    float scale;
    PixelSize frame;
    PixelRect area;
    PixelRect expected;
  } cases[] = {
      {"96 dpi: the wished size, centred", 1.0f, {}, {0, 0, 1920, 1040}, {370, 150, 1550, 890}},
      {"144 dpi on 1920 x 1080 with a taskbar: as high as the area",
       1.5f,
       {},
       {0, 0, 1920, 1040},
       {75, 0, 1845, 1040}},
      {"192 dpi: the area's width, the minimum's height from the area's top",
       2.0f,
       {},
       {0, 0, 1920, 1040},
       {0, 0, 1920, 1120}},
      {"a system frame counts against the area",
       1.5f,
       {16, 39},
       {0, 0, 1920, 1040},
       {67, 0, 1853, 1040}},
      {"a monitor left of and below the primary one",
       1.0f,
       {},
       {-1280, 200, 0, 1000},
       {-1230, 230, -50, 970}},
      {"an area smaller than the minimum: the minimum, at the area's corner",
       1.0f,
       {},
       {100, 50, 800, 500},
       {100, 50, 980, 610}},
  };
  // Each case changes one input from the first, so a failure's message names the rule that broke.
  for (const Case& c : cases) {
    EXPECT_EQ(first_window_rect(kMainWindowSize, kMinimum, c.scale, c.frame, c.area), c.expected)
        << c.what;
  }
}

// At scale 2 the wished size far exceeds 800 x 600; with no minimum it is cut to exactly the area.
TEST(FirstWindowRect, WithoutAMinimumTheAreaAloneBoundsTheWindow) {
  const PixelRect r = first_window_rect(kMainWindowSize, std::nullopt, 2.0f, {}, {0, 0, 800, 600});
  EXPECT_EQ(r, (PixelRect{0, 0, 800, 600}));
}

}  // namespace
}  // namespace corvane

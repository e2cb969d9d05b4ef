/*
 * Checks chosen pixels of the built-in 32 by 32 icon, the byte each tray menu item maps to, and
 * which tray icon mouse events show the window.
 */
#include <gtest/gtest.h>

#include "tray/app_icon.h"
#include "tray/tray_command.h"

namespace corvane {
namespace {

struct Pixel {
  int r, g, b, a;
  friend bool operator==(const Pixel&, const Pixel&) = default;
};

Pixel at(const AppIcon& icon, int x, int y) {
  // Indexes rows top to bottom in RGBA order; for example, (9, 8) gives (8 * 32 + 9) * 4 = 1060.
  const std::size_t i = static_cast<std::size_t>((y * 32 + x) * 4);
  return {icon.rgba[i], icon.rgba[i + 1], icon.rgba[i + 2], icon.rgba[i + 3]};
}

TEST(AppIcon, PixelTable) {
  const AppIcon icon = make_app_icon();
  const Pixel amber{224, 159, 62, 255}, light{236, 239, 244, 255};
  const Pixel stripe_light{40, 45, 54, 255}, stripe_dark{22, 24, 29, 255};
  // (0, 0) is the top-left corner and (31, 15) the middle of the right edge, both on the amber
  // border.
  EXPECT_EQ(at(icon, 0, 0), amber);
  EXPECT_EQ(at(icon, 31, 15), amber);
  EXPECT_EQ(at(icon, 16, 20), light);  // chevron tip
  EXPECT_EQ(at(icon, 9, 8), light);    // bar
  EXPECT_EQ(at(icon, 8, 8), stripe_dark);
  EXPECT_EQ(at(icon, 16, 24), stripe_dark);  // below the chevron: (16 + 24) % 6 == 4
  EXPECT_EQ(at(icon, 3, 3), stripe_light);   // (3 + 3) % 6 == 0
}

TEST(AppIcon, EveryPixelOpaque) {
  const AppIcon icon = make_app_icon();
  // 4096 bytes is 32 * 32 pixels times 4 channels.
  EXPECT_EQ(icon.rgba.size(), 4096u);
  for (std::size_t i = 3; i < icon.rgba.size(); i += 4) ASSERT_EQ(icon.rgba[i], 255);
}

TEST(TrayCommands, MenuItemsMapToBytes) {
  struct Case {
    TrayMenuItem item;
    int byte;
  } cases[] = {
      {TrayMenuItem::Open, 4},           {TrayMenuItem::AutoAdaptive, 0},
      {TrayMenuItem::Conservative, 1},   {TrayMenuItem::MaxCooling, 2},
      {TrayMenuItem::ManualOverride, 3}, {TrayMenuItem::SafeStockReset, 6},
      {TrayMenuItem::Quit, 7},
  };
  // The cast compares each command's underlying value with the byte the table lists.
  for (const Case& c : cases) EXPECT_EQ(static_cast<int>(tray_command_for(c.item)), c.byte);
}

TEST(TrayCommands, OnlyReleasedLeftClickOrDoubleClickShows) {
  using K = TrayIconEventKind;
  using B = TrayMouseButton;
  // The window is shown only on a left button release or a left double-click. A press, another
  // button or a move is not enough.
  EXPECT_TRUE(tray_icon_event_shows_window(K::ButtonUp, B::Left));
  EXPECT_TRUE(tray_icon_event_shows_window(K::DoubleClick, B::Left));
  EXPECT_FALSE(tray_icon_event_shows_window(K::ButtonDown, B::Left));
  EXPECT_FALSE(tray_icon_event_shows_window(K::ButtonUp, B::Right));
  EXPECT_FALSE(tray_icon_event_shows_window(K::DoubleClick, B::Middle));
  EXPECT_FALSE(tray_icon_event_shows_window(K::Move, B::Left));
}

}  // namespace
}  // namespace corvane

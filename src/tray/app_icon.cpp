#include "tray/app_icon.h"

#include <cstdlib>

namespace corvane {

AppIcon make_app_icon() {
  struct Colour {
    std::uint8_t r, g, b;
  };
  constexpr Colour kAmber{224, 159, 62};
  constexpr Colour kLight{236, 239, 244};
  constexpr Colour kStripeLight{40, 45, 54};
  constexpr Colour kStripeDark{22, 24, 29};

  AppIcon icon;
  for (int y = 0; y < kAppIconSize; ++y) {
    for (int x = 0; x < kAppIconSize; ++x) {
      Colour c = kStripeDark;
      if (x < 2 || x >= 30 || y < 2 || y >= 30) {
        c = kAmber;
      } else if (y >= 7 && y <= 9 && x >= 9 && x <= 22) {
        c = kLight;
      } else if (y >= 14 && y <= 22 && std::abs(y + std::abs(x - 16) - 20) < 3) {
        c = kLight;
      } else if ((x + y) % 6 < 2) {
        c = kStripeLight;
      }
      const std::size_t at = static_cast<std::size_t>((y * kAppIconSize + x) * 4);
      icon.rgba[at] = c.r;
      icon.rgba[at + 1] = c.g;
      icon.rgba[at + 2] = c.b;
      icon.rgba[at + 3] = 255;
    }
  }
  return icon;
}

RgbaImage to_rgba_image(const AppIcon& icon) {
  RgbaImage image;
  image.width = AppIcon::width;
  image.height = AppIcon::height;
  image.pixels.assign(icon.rgba.begin(), icon.rgba.end());
  return image;
}

}  // namespace corvane

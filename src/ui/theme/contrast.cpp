/*
 * Computes WCAG luminance from 8-bit sRGB channels and the contrast ratio of two colours, and
 * picks dark or light text for a fill by its luminance.
 */
#include "ui/theme/contrast.h"

#include <algorithm>
#include <cmath>

namespace corvane {
namespace {

float linear_channel(std::uint8_t channel) {
  const float c = static_cast<float>(channel) / 255.0f;
  if (c <= 0.04045f) return c / 12.92f;
  // Undoes the sRGB curve: channel 128 gives c of about 0.502 and a linear value of about 0.216.
  return std::pow((c + 0.055f) / 1.055f, 2.4f);
}

}  // namespace

float relative_luminance(Rgb color) {
  return 0.2126f * linear_channel(color.r) + 0.7152f * linear_channel(color.g) +
         0.0722f * linear_channel(color.b);
}

float contrast_ratio(Rgb foreground, Rgb background) {
  const float l1 = relative_luminance(foreground);
  const float l2 = relative_luminance(background);
  // The 0.05 offsets bound the result: black and white, in either order, give 1.05 / 0.05 = 21.
  return (std::max(l1, l2) + 0.05f) / (std::min(l1, l2) + 0.05f);
}

Rgb contrast_text_color(Rgb fill) {
  return relative_luminance(fill) > kContrastTextLuminanceThreshold ? kContrastTextDark
                                                                    : kContrastTextLight;
}

}  // namespace corvane

#pragma once
// Colours as the window draws them: a palette token (opaque) or a token with an
// unmultiplied alpha of 0 to 255.

#include <cstdint>

#include "config/app_config.h"

namespace corvane {

struct Rgba {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  std::uint8_t a = 255;
  friend bool operator==(const Rgba&, const Rgba&) = default;
};

constexpr Rgba opaque(Rgb c) { return {c.r, c.g, c.b, 255}; }
constexpr Rgba with_alpha(Rgb c, std::uint8_t alpha) { return {c.r, c.g, c.b, alpha}; }
constexpr Rgba with_alpha(Rgba c, std::uint8_t alpha) { return {c.r, c.g, c.b, alpha}; }
constexpr Rgb rgb_of(Rgba c) { return {c.r, c.g, c.b}; }
inline constexpr Rgba kTransparent{0, 0, 0, 0};

// 0xRRGGBB as an Rgb.
constexpr Rgb rgb_hex(std::uint32_t v) {
  return {static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8),
          static_cast<std::uint8_t>(v)};
}

}  // namespace corvane

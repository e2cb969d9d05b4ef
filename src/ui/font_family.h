#pragma once
// Placeholder until the font registry lands: the two families of the window.
#include <cstdint>
namespace corvane {
enum class FontFamily : std::uint8_t { Proportional, Monospace };
}

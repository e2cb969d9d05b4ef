#pragma once
// How often the window draws a frame when nothing asks for one sooner: often enough
// while visible for the readouts to move, and on while hidden so that the frames still
// drain the program's channels.

#include <chrono>

namespace corvane {

inline constexpr std::chrono::milliseconds kVisibleFrameCadence{250};
inline constexpr std::chrono::milliseconds kHiddenFrameCadence{300};

}  // namespace corvane

#pragma once
// Ending every running instance of the main program. taskkill cannot be relied on: under
// Wine it rejects /T and returns before the image is released. The process list is read
// directly, each process named corvane.exe (any case) is ended with its descendants, and
// each is waited for until its image is free, for a bounded time.

#include <chrono>
#include <cstdint>
#include <string_view>

namespace corvane::setup {

// How long to wait, in all, for the ended processes to go away.
inline constexpr std::chrono::milliseconds kStopWait{10000};

// Ends every process named `image_name` (compared without regard to case), except this
// one, and every process started by one of them. Returns how many were ended.
int stop_processes_named(std::wstring_view image_name, std::chrono::milliseconds wait = kStopWait);

}  // namespace corvane::setup

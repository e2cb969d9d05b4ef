#pragma once
// The running copies of the main program on Windows. taskkill cannot be relied on (under
// Wine it rejects /T and returns before the image is released), and a tree kill of
// whatever a copy's process id parents ends more than the program started (under Wine the
// virtual desktop's explorer.exe). The process list is read directly: every process named
// corvane.exe (any case) is asked to quit through its quit event first; what is left is
// ended, together with only those of its descendants that it started itself (each child
// the program starts runs in a job of its own, which a process the system started for it
// does not).

#include <string_view>

#include "setup/copies_stop.h"

namespace corvane::setup {

// Stops every process named `image_name` (compared without regard to case) but this one.
StopOutcome stop_running_copies(std::wstring_view image_name,
                                std::chrono::milliseconds quit_wait = kQuitWait,
                                std::chrono::milliseconds end_wait = kEndWait);

}  // namespace corvane::setup

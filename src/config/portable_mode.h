#pragma once
// The process-wide portable-mode decision: written once by start-up before any folder is
// computed, read by every folder routine afterwards.

namespace corvane {

void set_portable_mode(bool portable);
bool portable_mode();

}  // namespace corvane

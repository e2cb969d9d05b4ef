#pragma once
// How an installation or uninstallation ended: the text the window shows and the exit
// code a silent run returns, so that a script can tell what happened without a window.

#include <string>

namespace corvane::setup {

enum class SetupExit : int {
  Success = 0,       // every step succeeded
  WindowFailed = 1,  // the window could not be opened
  Stopped = 2,       // installation: a required step failed; the steps after it did not run
  // Done, but a step that does not stop the run failed, or was left on purpose (an
  // elevated uninstaller leaves uninstall.exe and its folder).
  Incomplete = 3,
  // Uninstallation: the hardware's stock values are not known to be back (no restore ran,
  // it failed or timed out, or a running copy could not be ended).
  StockNotRestored = 4,
};

struct SetupOutcome {
  SetupExit exit = SetupExit::Success;
  std::string text;
  // Whether running the same steps again could end otherwise: false when what failed
  // fails the same way until something outside the installer changes (a folder Windows
  // does not name, a link that is refused), so the window offers no retry.
  bool retry_may_help = true;
  bool succeeded() const { return exit == SetupExit::Success; }
  int exit_code() const { return static_cast<int>(exit); }
};

}  // namespace corvane::setup

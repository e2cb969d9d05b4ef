#pragma once
// The installer from its command line to its exit code: the version line, the silent
// runs, or the window. Portable, over the installation system and a shell that owns the
// console and the window.

#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "setup/setup_system.h"
#include "ui/host/window_host.h"

namespace corvane::setup {

class SetupShell {
 public:
  virtual ~SetupShell() = default;
  // Standard output and error, after attaching to the parent's console when there is one.
  virtual void write_out(std::string_view text) = 0;
  virtual void write_err(std::string_view text) = 0;
  virtual Status run_window(const WindowOptions& options, CreateWindowApp create_app) = 0;
};

// Exit code: 0 after the version line and when the window closes, 1 when the window
// cannot be opened. A silent run returns its outcome's code (0 only when every step
// succeeded; see SetupExit) and, when it is not 0, writes the outcome's text to standard
// error. The deletion of uninstall.exe is started last, when the installer is about to end.
int run_setup(const std::vector<std::string>& arguments, SetupSystem& system, SetupShell& shell);

}  // namespace corvane::setup

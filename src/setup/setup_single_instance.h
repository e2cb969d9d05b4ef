#pragma once
// One installer at a time: a second one, started while an installer is open, says that
// an installation is already running and exits, instead of opening a window of its own
// whose stop step would later end the program the first one launched. Only the version
// line runs beside another installer.

#include <string>
#include <string_view>
#include <vector>

#include "setup/setup_entry.h"

namespace corvane::setup {

inline constexpr std::string_view kSetupAlreadyRunningText =
    "Corvane Setup: an installation is already running. Finish or close it first.\n";

// The installer lock as the Windows layer holds it for the installer's lifetime.
class SetupInstance {
 public:
  virtual ~SetupInstance() = default;
  // Takes the lock; false when another installer of this user holds it.
  virtual bool acquire() = 0;
  // Tells the user in a message box (the runs with a window have no console to read).
  virtual void show_message(std::string_view text) = 0;
};

// run_setup unless another installer runs: then the text goes to standard error (and a
// message box for the window modes) and the exit code is 1.
int run_setup_alone(const std::vector<std::string>& arguments, SetupSystem& system,
                    SetupShell& shell, SetupInstance& instance);

}  // namespace corvane::setup

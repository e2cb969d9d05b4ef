/*
 * Guards run_setup with the per-user installer lock. The mode is parsed first so that only the
 * version line skips the lock; a refused lock ends the run with exit code 1 before any step.
 */
#include "setup/setup_single_instance.h"

#include "setup/setup_arguments.h"

namespace corvane::setup {

int run_setup_alone(const std::vector<std::string>& arguments, SetupSystem& system,
                    SetupShell& shell, SetupInstance& instance) {
  const SetupMode mode = parse_setup_arguments(arguments);
  if (mode != SetupMode::PrintVersion && !instance.acquire()) {
    shell.write_err(kSetupAlreadyRunningText);
    if (mode == SetupMode::WindowInstall || mode == SetupMode::WindowUninstall) {
      instance.show_message(kSetupAlreadyRunningText);
    }
    return 1;
  }
  return run_setup(arguments, system, shell);
}

}  // namespace corvane::setup

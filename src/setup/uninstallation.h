#pragma once
// Removing an installation from the default install folder, after the installed program
// has put the stock hardware values back. Nothing here fails: a step that goes wrong is
// skipped and the next one follows.

#include <optional>
#include <string>

#include "setup/setup_system.h"

namespace corvane::setup {

struct UninstallOutcome {
  std::string text;  // always "Corvane uninstalled and hardware stock defaults restored."
  // uninstall.exe is still there: it can only go once the installer has ended, so the
  // caller starts this when the process is about to exit.
  std::optional<SelfCleanup> cleanup;
};

// With `delete_data` the program's log, baseline snapshot and watchdog state in the
// folder go too; config.json and the telemetry exports are never touched.
UninstallOutcome run_uninstall(SetupSystem& system, bool delete_data);

}  // namespace corvane::setup

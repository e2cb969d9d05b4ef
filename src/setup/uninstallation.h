#pragma once
// Removing an installation from the default install folder, after the installed program
// has put the stock hardware values back. A step that goes wrong never stops the
// removal: the next step follows, and the outcome names what could not be done.

#include <optional>
#include <string>

#include "setup/setup_outcome.h"
#include "setup/setup_system.h"

namespace corvane::setup {

struct UninstallOutcome : SetupOutcome {
  // uninstall.exe is still there: it can only go once the installer has ended, so the
  // caller starts this when the process is about to exit. None when elevated.
  std::optional<SelfCleanup> cleanup;
};

// "Corvane uninstalled and hardware stock defaults restored." only when the installed
// program's stock restore ran and succeeded and everything was removed. Otherwise the
// text names what could not be done: exit StockNotRestored when the stock values are not
// known to be back (no installed program was found, its restore failed, or a running
// copy could not be ended; also when they are back but the restore warned that config.json
// could not take the Simulation mode it owes, which the text says as such), else
// Incomplete when something could not be removed. The
// text says "Corvane was not installed" when the install folder holds no program, and
// "was uninstalled" only when nothing stayed behind ("was partly uninstalled" when
// something did, listed after "Not removed:").
// With `delete_data` the program's log, baseline snapshot and watchdog state in the
// folder go too; config.json and the telemetry exports are never touched. The baseline
// snapshot (or a folder in its place) goes only when the stock values are known to be
// back: otherwise it is the record of them, and the text says where it was kept. So does
// the watchdog state while it owes a forced Simulation that config.json does not hold.
// `cleanup` is set only for an installer that does not run elevated; an elevated one
// leaves uninstall.exe and the folder, and says so (Incomplete at least), naming the kept
// files the folder must keep.
UninstallOutcome run_uninstall(SetupSystem& system, bool delete_data);

}  // namespace corvane::setup

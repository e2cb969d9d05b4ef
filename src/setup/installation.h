#pragma once
// Installing the carried main program for the current user: the program file, a copy of
// the installer as uninstall.exe, shortcuts, the autostart value, the uninstall entry and
// an optional first launch. Nothing needs administrator rights.

#include <cstdint>
#include <string>

#include "setup/setup_outcome.h"
#include "setup/setup_system.h"

namespace corvane::setup {

struct InstallOptions {
  bool start_menu = true;
  bool desktop = true;
  bool autostart_minimized = true;
  bool launch_after_install = true;
  friend bool operator==(const InstallOptions&, const InstallOptions&) = default;
};

// The uninstall entry's EstimatedSize: the installed files' sizes in whole KiB.
std::uint32_t estimated_size_kib(std::uint64_t installed_bytes);

// Success: "Installed Corvane v0.1.0 cleanly to {folder}". A required step that fails
// (folder, program file, autostart value, uninstall entry) stops the installation with
// its text (exit Stopped); a failed shortcut, uninstall.exe copy or launch lets it go on
// and is named in the text that follows "Installed Corvane v0.1.0 to {folder}, but: "
// (exit Incomplete; a retry is offered only when one of those could end otherwise). A
// shortcut goes where its shell folder really is (setup/shortcut_place.h). A failed
// installation is not rolled back.
SetupOutcome run_install(SetupSystem& system, const std::string& install_dir,
                         const InstallOptions& options);

// The same into the default install folder; stops when that folder is unknown.
SetupOutcome run_default_install(SetupSystem& system, const InstallOptions& options);

}  // namespace corvane::setup

#pragma once
// Installing the carried main program for the current user: the program file, a copy of
// the installer as uninstall.exe, shortcuts, the autostart value, the uninstall entry and
// an optional first launch. Nothing needs administrator rights.

#include <string>

#include "core/result.h"
#include "setup/setup_system.h"

namespace corvane::setup {

struct InstallOptions {
  bool start_menu = true;
  bool desktop = true;
  bool autostart_minimized = true;
  bool launch_after_install = true;
  friend bool operator==(const InstallOptions&, const InstallOptions&) = default;
};

// The uninstall entry's EstimatedSize: the carried program's size in KiB.
std::uint32_t estimated_size_kib(std::size_t payload_size);

// The success text "Installed Corvane v0.1.0 cleanly to {folder}", or the text of the
// step that stopped the installation. A failed installation is not rolled back.
Result<std::string> run_install(SetupSystem& system, const std::string& install_dir,
                                const InstallOptions& options);

}  // namespace corvane::setup

/*
 * Carries out the parsed mode. The version line goes to standard output. The two silent modes run
 * the uninstall or install at once and return the outcome's code. The two window modes open a
 * fixed-size, non-resizable installer window, whose app may record a pending self-cleanup. That
 * cleanup is started only after the silent run or the window has returned.
 */
#include "setup/setup_entry.h"

#include <memory>
#include <optional>

#include "setup/installation.h"
#include "setup/installer_app.h"
#include "setup/installer_palette.h"
#include "setup/setup_arguments.h"
#include "setup/uninstallation.h"

namespace corvane::setup {
namespace {

WindowOptions installer_window(bool uninstall) {
  WindowOptions options;
  options.title = installer_title(uninstall);
  // The app name is the title, so it also differs between install and uninstall.
  options.app_name = options.title;
  options.inner_size = {kInstallerWidth, kInstallerHeight};
  options.resizable = false;
  options.clear_color = clear_color_of(kInstallerPalette.bg);
  return options;
}

// A silent run says nothing when all went well; otherwise what went wrong, for the log
// of whoever started it.
void report_silent(const SetupOutcome& outcome, SetupShell& shell) {
  if (!outcome.succeeded()) shell.write_err(outcome.text + "\n");
}

}  // namespace

int run_setup(const std::vector<std::string>& arguments, SetupSystem& system, SetupShell& shell) {
  const SetupMode mode = parse_setup_arguments(arguments);
  switch (mode) {
    case SetupMode::PrintVersion: shell.write_out(version_line(system.payload().size())); return 0;
    case SetupMode::SilentUninstall: {
      // A silent uninstall always passes delete_data as true, so the main program's data files are
      // deleted with it.
      const UninstallOutcome outcome = run_uninstall(system, /*delete_data=*/true);
      report_silent(outcome, shell);
      if (outcome.cleanup) system.start_self_cleanup(*outcome.cleanup);
      return outcome.exit_code();
    }
    case SetupMode::SilentInstall: {
      const SetupOutcome outcome = run_default_install(system, InstallOptions{});
      report_silent(outcome, shell);
      return outcome.exit_code();
    }
    case SetupMode::WindowInstall:
    case SetupMode::WindowUninstall: break;
  }

  const bool uninstall = mode == SetupMode::WindowUninstall;
  // Captured by reference into InstallerApp, which may set it while the window runs; it is read
  // only after run_window returns.
  std::optional<SelfCleanup> cleanup;
  const Status shown = shell.run_window(installer_window(uninstall), [&](WindowContext& window) {
    return std::make_unique<InstallerApp>(window, system, uninstall, cleanup);
  });
  // Started even when run_window reports an error, as long as the app had set it before the window
  // ended.
  if (cleanup) system.start_self_cleanup(*cleanup);
  if (!shown) {
    shell.write_err("Error: " + shown.error() + "\n");
    return 1;
  }
  return 0;
}

}  // namespace corvane::setup

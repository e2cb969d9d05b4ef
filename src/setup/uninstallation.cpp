#include "setup/uninstallation.h"

#include "platform/paths.h"
#include "setup/setup_constants.h"
#include "setup/setup_paths.h"
#include "setup/setup_registry.h"

namespace corvane::setup {

UninstallOutcome run_uninstall(SetupSystem& system, bool delete_data) {
  FileSystem& files = system.files();
  const Environment& env = system.environment();
  const std::string folder = default_install_dir(env);
  const std::string program = join_path(folder, kProgramFile);

  system.stop_running_instances();
  if (files.is_regular_file(program)) system.run_safe_stock(program);

  for (const auto& link : {start_menu_shortcut_path(env), desktop_shortcut_path(env)}) {
    if (link) (void)files.remove_file(*link);
  }
  remove_autostart(system.registry());
  remove_uninstall_entry(system.registry());

  if (files.is_regular_file(program)) (void)files.remove_file(program);
  if (delete_data) {
    for (std::string_view name : kDataFiles) (void)files.remove_file(join_path(folder, name));
  }

  UninstallOutcome outcome{std::string(kUninstalledText), std::nullopt};
  const std::string uninstaller = join_path(folder, kUninstallerFile);
  if (files.is_regular_file(uninstaller)) outcome.cleanup = SelfCleanup{uninstaller, folder};
  return outcome;
}

}  // namespace corvane::setup

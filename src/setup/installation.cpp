#include "setup/installation.h"

#include "config/app_config.h"
#include "config/config_file.h"
#include "core/text_format.h"
#include "platform/paths.h"
#include "setup/setup_constants.h"
#include "setup/setup_paths.h"
#include "setup/setup_registry.h"

namespace corvane::setup {
namespace {

void add_shortcut(SetupSystem& system, const std::optional<std::string>& link,
                  const std::string& program, const std::string& folder) {
  if (!link) return;
  (void)system.files().create_directories(parent_path(*link));
  (void)system.create_shortcut({*link, program, folder, std::string(kShortcutDescription)});
}

// Without autostart the main program's first run would register it again. A config.json
// that already exists holds the user's own choice and is left alone.
Status keep_autostart_off(SetupSystem& system) {
  const Environment& env = system.environment();
  if (system.files().is_regular_file(config_file_path(env, /*portable=*/false))) return ok_status();
  AppConfig config;
  config.system.autostart_with_windows = false;
  config.system.first_run_completed = true;
  return save_config(config, system.files(), env, /*portable=*/false, [](std::string_view) {});
}

Status write_uninstall_entry(SetupSystem& system, const std::string& folder,
                             const std::string& program, const std::string& uninstaller) {
  Registry& registry = system.registry();
  const std::pair<std::string_view, std::string> strings[] = {
      {"DisplayName", "Corvane"},
      {"DisplayVersion", std::string(kVersion)},
      {"Publisher", std::string(kPublisher)},
      {"URLInfoAbout", std::string(kInfoUrl)},
      {"InstallLocation", folder},
      {"DisplayIcon", program},
      {"UninstallString", format("\"{}\" --uninstall", uninstaller)},
  };
  for (const auto& [name, text] : strings) {
    if (Status s = set_reg_string(registry, kUninstallKey, name, text); !s) return s;
  }
  const std::pair<std::string_view, std::uint32_t> dwords[] = {
      {"EstimatedSize", estimated_size_kib(system.payload().size())},
      {"NoModify", 1},
      {"NoRepair", 1},
  };
  for (const auto& [name, value] : dwords) {
    if (Status s = set_reg_dword(registry, name, value); !s) return s;
  }
  return ok_status();
}

}  // namespace

std::uint32_t estimated_size_kib(std::size_t payload_size) {
  return static_cast<std::uint32_t>(payload_size / 1024);
}

Result<std::string> run_install(SetupSystem& system, const std::string& install_dir,
                                const InstallOptions& options) {
  FileSystem& files = system.files();
  const std::string program = join_path(install_dir, kProgramFile);
  const std::string temp = join_path(install_dir, kProgramTempFile);
  const std::string uninstaller = join_path(install_dir, kUninstallerFile);

  system.stop_running_instances();
  // A stopped Live instance leaves its caps and GPU lock behind: the old program puts the
  // stock values back before it is replaced.
  if (files.is_regular_file(program)) system.run_safe_stock(program);

  if (Status s = files.create_directories(install_dir); !s) {
    return make_error(format("create install dir {}: {}", install_dir, s.error()));
  }
  if (Status s = files.write_file(temp, system.payload(), /*flush=*/true); !s) {
    return make_error(format("write payload {}: {}", temp, s.error()));
  }
  if (Status s = files.replace_file(temp, program); !s) {
    return make_error(format("finalize {}: {}", program, s.error()));
  }

  // uninstall.exe started to install again must not copy itself over itself.
  if (auto self = system.environment().executable_path(); self && !same_path(*self, uninstaller)) {
    (void)system.copy_file(*self, uninstaller);
  }

  const Environment& env = system.environment();
  if (options.start_menu) add_shortcut(system, start_menu_shortcut_path(env), program, install_dir);
  if (options.desktop) add_shortcut(system, desktop_shortcut_path(env), program, install_dir);

  if (options.autostart_minimized) {
    const std::string command = format("\"{}\" --minimized", program);
    if (Status s = set_reg_string(system.registry(), kRunKey, kRunValue, command); !s) {
      return make_error(s.error());
    }
  } else {
    remove_autostart(system.registry());
    if (Status s = keep_autostart_off(system); !s) return make_error(s.error());
  }

  if (Status s = write_uninstall_entry(system, install_dir, program, uninstaller); !s) {
    return make_error(s.error());
  }

  if (options.launch_after_install) (void)system.launch_detached(program, install_dir);
  return format("Installed Corvane v{} cleanly to {}", kVersion, install_dir);
}

}  // namespace corvane::setup

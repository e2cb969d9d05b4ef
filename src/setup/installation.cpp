#include "setup/installation.h"

#include <vector>

#include "config/app_config.h"
#include "config/config_file.h"
#include "core/text_format.h"
#include "platform/file_system.h"
#include "platform/paths.h"
#include "setup/setup_constants.h"
#include "setup/setup_paths.h"
#include "setup/setup_registry.h"
#include "setup/shortcut_place.h"
#include "setup/step_report.h"
#include "startup/autostart.h"

namespace corvane::setup {
namespace {

SetupOutcome stopped(std::string text) { return {SetupExit::Stopped, std::move(text)}; }

// What could not be done by an installation that went on, and whether doing it all again
// could end otherwise.
struct Problems {
  std::vector<std::string> texts;
  bool retry_may_help = false;

  // `lasting`: it fails the same way until something outside the installer changes.
  void add(std::string text, bool lasting) {
    texts.push_back(std::move(text));
    if (!lasting) retry_may_help = true;
  }
};

// The elevated file system's refusals (a link or a second name planted where a file
// goes, a folder that is not the user's) begin so; they stand until the user removes
// what was planted.
bool is_refusal(const std::string& error) { return error.starts_with("refused while elevated"); }

// A shortcut the user asked for, in the shell folder the link names; what went wrong goes
// to `problems`.
void add_shortcut(SetupSystem& system, const char* what, const std::optional<std::string>& link,
                  const std::string& program, const std::string& folder, Problems& problems) {
  if (!link) {
    problems.add(format("no {} shortcut: Windows named no folder for it", what), true);
    return;
  }
  (void)system.files().create_directories(parent_path(*link));
  const Result<std::string> placed = place_shortcut(system, *link);
  if (!placed) {
    problems.add(format("the {} shortcut {} was not created: {}", what, *link, placed.error()),
                 true);
    return;
  }
  // Nothing is written over a folder: it stays in the way until the user moves it, and the
  // system's answer to the write (access denied) would not say why.
  if (system.files().path_kind(*placed) == PathKind::Folder) {
    problems.add(format("the {} shortcut {} was not created: a folder of that name is in its "
                        "place",
                        what, *placed),
                 true);
    return;
  }
  const Status made =
      system.create_shortcut({*placed, program, folder, std::string(kShortcutDescription)});
  if (!made) {
    problems.add(format("the {} shortcut {} was not created: {}", what, *placed, made.error()),
                 is_refusal(made.error()));
  }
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

// What the uninstall entry reports as the installed size: the program and uninstall.exe.
std::uint64_t installed_bytes(SetupSystem& system, const std::string& uninstaller) {
  std::uint64_t bytes = system.payload().size();
  if (auto size = system.file_size(uninstaller)) bytes += *size;
  return bytes;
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
      {"EstimatedSize", estimated_size_kib(installed_bytes(system, uninstaller))},
      {"NoModify", 1},
      {"NoRepair", 1},
  };
  for (const auto& [name, value] : dwords) {
    if (Status s = set_reg_dword(registry, name, value); !s) return s;
  }
  return ok_status();
}

}  // namespace

std::uint32_t estimated_size_kib(std::uint64_t installed_bytes) {
  const std::uint64_t kib = installed_bytes / 1024;
  return kib > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(kib);
}

SetupOutcome run_install(SetupSystem& system, const std::string& install_dir,
                         const InstallOptions& options) {
  FileSystem& files = system.files();
  const std::string program = join_path(install_dir, kProgramFile);
  const std::string temp = join_path(install_dir, kProgramTempFile);
  const std::string uninstaller = join_path(install_dir, kUninstallerFile);
  Problems problems;

  // A copy that could not be ended (one started as administrator) keeps running until an
  // administrator or signing out ends it.
  if (auto running = still_running_problem(system.stop_running_instances())) {
    problems.add(*running, true);
  }
  // A stopped Live instance leaves its caps and GPU lock behind: the old program puts the
  // stock values back before it is replaced. Only the program this folder holds is run.
  if (is_installed_program(files, program, install_dir)) {
    if (auto failed = safe_stock_problem(system.run_safe_stock(program), program)) {
      problems.add(*failed, false);
    }
  }

  if (Status s = files.create_directories(install_dir); !s) {
    return stopped(format("create install dir {}: {}", install_dir, s.error()));
  }
  if (Status s = files.write_file(temp, system.payload(), /*flush=*/true); !s) {
    return stopped(format("write payload {}: {}", temp, s.error()));
  }
  if (Status s = files.replace_file(temp, program); !s) {
    return stopped(format("finalize {}: {}", program, s.error()));
  }

  // uninstall.exe started to install again must not copy itself over itself.
  const auto self = system.environment().executable_path();
  if (!self) {
    problems.add(format("{} was not written: the installer's own path is unknown", uninstaller),
                 true);
  } else if (!same_path(*self, uninstaller)) {
    if (Status s = system.copy_file(*self, uninstaller); !s) {
      problems.add(format("{} was not written: {}", uninstaller, s.error()), is_refusal(s.error()));
    }
  }

  const Environment& env = system.environment();
  if (options.start_menu) {
    add_shortcut(system, "Start Menu", start_menu_shortcut_path(env), program, install_dir,
                 problems);
  }
  if (options.desktop) {
    add_shortcut(system, "Desktop", desktop_shortcut_path(env), program, install_dir, problems);
  }

  if (options.autostart_minimized) {
    const std::string command = expected_autostart_command(program, /*portable=*/false);
    if (Status s = set_reg_string(system.registry(), kRunKey, kAutostartValueName, command); !s) {
      return stopped(s.error());
    }
  } else {
    if (Status s = remove_autostart(system.registry()); !s) problems.add(s.error(), false);
    if (Status s = keep_autostart_off(system); !s) return stopped(s.error());
  }

  if (Status s = write_uninstall_entry(system, install_dir, program, uninstaller); !s) {
    return stopped(s.error());
  }

  if (options.launch_after_install) {
    if (Status s = system.launch_detached(program, install_dir); !s) {
      problems.add(format("Corvane was not started: {}", s.error()), false);
    }
  }
  if (!problems.texts.empty()) {
    return {SetupExit::Incomplete,
            format("Installed Corvane v{} to {}, but: {}", kVersion, install_dir,
                   join_problems(problems.texts)),
            problems.retry_may_help};
  }
  return {SetupExit::Success, format("Installed Corvane v{} cleanly to {}", kVersion, install_dir)};
}

SetupOutcome run_default_install(SetupSystem& system, const InstallOptions& options) {
  const Result<std::string> folder = default_install_dir(system.environment());
  // Windows' answer does not change by asking again.
  if (!folder) return {SetupExit::Stopped, folder.error(), false};
  return run_install(system, folder.value(), options);
}

}  // namespace corvane::setup

#include "setup/uninstallation.h"

#include <vector>

#include "core/text_format.h"
#include "platform/paths.h"
#include "setup/setup_constants.h"
#include "setup/setup_paths.h"
#include "setup/setup_registry.h"
#include "setup/step_report.h"

namespace corvane::setup {
namespace {

// Removes a file when it is there; a file that stays is named in `problems`.
void remove_if_present(FileSystem& files, const std::string& path,
                       std::vector<std::string>& problems) {
  if (!files.is_regular_file(path)) return;
  if (Status s = files.remove_file(path); !s) {
    problems.push_back(format("{} was not removed: {}", path, s.error()));
  }
}

// Why the stock values are not known to be back; none when the installed program's
// restore ran and said so.
std::optional<std::string> restore_stock(SetupSystem& system, const Result<std::string>& folder,
                                         const StopOutcome& stop) {
  if (!folder) return format("no installed Corvane was found: {}", folder.error());
  const std::string program = join_path(folder.value(), kProgramFile);
  std::optional<std::string> problem;
  FileSystem& files = system.files();
  if (is_installed_program(files, program, folder.value())) {
    problem = safe_stock_problem(system.run_safe_stock(program), program);
  } else if (files.is_regular_file(program)) {
    problem = format("no stock restore ran: {} is not the program Corvane installed", program);
  } else {
    problem = format("no stock restore ran: {} was not found", program);
  }
  // A copy that kept running keeps its values, whatever the restore did.
  if (auto running = still_running_problem(stop)) {
    return problem ? *running + "; " + *problem : *running;
  }
  return problem;
}

}  // namespace

UninstallOutcome run_uninstall(SetupSystem& system, bool delete_data) {
  FileSystem& files = system.files();
  const Environment& env = system.environment();
  const Result<std::string> folder = default_install_dir(env);
  std::vector<std::string> not_removed;

  const StopOutcome stop = system.stop_running_instances();
  const std::optional<std::string> not_restored = restore_stock(system, folder, stop);

  for (const auto& link : {start_menu_shortcut_path(env), desktop_shortcut_path(env)}) {
    if (link) remove_if_present(files, *link, not_removed);
  }
  if (Status s = remove_autostart(system.registry()); !s) not_removed.push_back(s.error());
  if (Status s = remove_uninstall_entry(system.registry()); !s) not_removed.push_back(s.error());

  UninstallOutcome outcome;
  if (folder) {
    remove_if_present(files, join_path(folder.value(), kProgramFile), not_removed);
    if (delete_data) {
      for (std::string_view name : kDataFiles) {
        remove_if_present(files, join_path(folder.value(), name), not_removed);
      }
    }
    const std::string uninstaller = join_path(folder.value(), kUninstallerFile);
    if (files.is_regular_file(uninstaller))
      outcome.cleanup = SelfCleanup{uninstaller, folder.value()};
  }

  if (not_restored) {
    outcome.exit = SetupExit::StockNotRestored;
    outcome.text =
        format("Corvane was uninstalled, but the hardware stock defaults were not restored: {}",
               join_problems({*not_restored}));
    if (!not_removed.empty()) outcome.text += " Not removed: " + join_problems(not_removed);
  } else if (!not_removed.empty()) {
    outcome.exit = SetupExit::Incomplete;
    outcome.text = "Hardware stock defaults restored, but Corvane was not removed completely: " +
                   join_problems(not_removed);
  } else {
    outcome.exit = SetupExit::Success;
    outcome.text = std::string(kUninstalledText);
  }
  return outcome;
}

}  // namespace corvane::setup

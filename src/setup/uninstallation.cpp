#include "setup/uninstallation.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/text_format.h"
#include "platform/paths.h"
#include "setup/setup_constants.h"
#include "setup/setup_paths.h"
#include "setup/setup_registry.h"
#include "setup/shortcut_place.h"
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

// What the uninstallation found in the install folder before it removed anything: either
// why Corvane counts as not installed, or whether its restore of the stock values failed.
struct Findings {
  // Set when there is no program to restore the stock values: the whole first sentence.
  std::optional<std::string> not_installed;
  // Why the restore did not put the stock values back; none when it did.
  std::optional<std::string> restore_problem;
  // It did, but config.json could not take the Simulation mode it owes: what it reported.
  std::optional<std::string> simulation_owed = std::nullopt;
};

Findings look_for_program(SetupSystem& system, const Result<std::string>& folder) {
  if (!folder) {
    return {format("No installed Corvane was found, so no stock restore ran: {}",
                   join_problems({folder.error()})),
            std::nullopt};
  }
  const std::string program = join_path(folder.value(), kProgramFile);
  FileSystem& files = system.files();
  if (is_installed_program(files, program, folder.value())) {
    const ProcessResult run = system.run_safe_stock(program);
    if (auto owed = restored_with_simulation_owed(run, program)) {
      return {std::nullopt, std::nullopt, std::move(owed)};
    }
    return {std::nullopt, safe_stock_problem(run, program)};
  }
  if (files.is_regular_file(program)) {
    return {std::nullopt,
            format("no stock restore ran: {} is not the program Corvane installed", program)};
  }
  return {format("Corvane was not installed: {} was not found, so no stock restore ran.", program),
          std::nullopt};
}

// The outcome's text and exit code. Each sentence says only what is true: "was
// uninstalled" only when nothing stayed behind, the success text only when the restore
// ran and said so and everything went.
SetupOutcome describe(const Findings& found, const std::optional<std::string>& still_running,
                      const std::vector<std::string>& not_removed,
                      const std::optional<std::string>& kept) {
  std::string leftovers =
      not_removed.empty() ? std::string() : " Not removed: " + join_problems(not_removed);
  if (kept) leftovers += " " + *kept;
  if (found.not_installed) {
    std::string text = *found.not_installed;
    // A copy that kept running (one that ran from elsewhere) keeps its values.
    if (still_running) {
      text += " The hardware stock defaults were not restored: " + join_problems({*still_running});
    }
    return {SetupExit::StockNotRestored, text + leftovers};
  }
  std::vector<std::string> not_restored;
  // A copy that kept running keeps its values, whatever the restore did.
  if (still_running) not_restored.push_back(*still_running);
  if (found.restore_problem) not_restored.push_back(*found.restore_problem);
  // Said as the program said it: config.json still owes the Simulation mode.
  if (still_running && found.simulation_owed) not_restored.push_back(*found.simulation_owed);
  if (!not_restored.empty()) {
    const std::string_view head =
        not_removed.empty()
            ? "Corvane was uninstalled, but the hardware stock defaults were not restored: "
            : "Corvane was partly uninstalled, and the hardware stock defaults were not "
              "restored: ";
    return {SetupExit::StockNotRestored,
            std::string(head) + join_problems(not_restored) + leftovers};
  }
  // The stock values are back; what is still owed keeps the exit of a restore that warned.
  if (found.simulation_owed) {
    const std::string_view head =
        not_removed.empty()
            ? "Corvane was uninstalled and the hardware stock defaults restored, but "
            : "Corvane was partly uninstalled and the hardware stock defaults restored, but ";
    return {SetupExit::StockNotRestored,
            std::string(head) + join_problems({*found.simulation_owed}) + leftovers};
  }
  if (!not_removed.empty()) {
    return {SetupExit::Incomplete,
            "Hardware stock defaults restored, but Corvane was not removed completely: " +
                join_problems(not_removed)};
  }
  return {SetupExit::Success, std::string(kUninstalledText)};
}

// The baseline snapshot holds the stock power-plan values and whether the hardware may be
// off them. While they are not known to be back (no restore ran, it failed, warned or
// timed out, or a copy kept running), it is the only record of them: it stays, so that
// the next start of a reinstalled Corvane restores them, or runs in Simulation and says
// why when the file cannot be read. The folder stays with it.
std::string kept_snapshot_text(const std::string& path) {
  return format(
      "Kept {}: the stock values are not known to be back, and this file is their only record "
      "for the next start of Corvane (the folder stays with it).",
      path);
}

// An elevated installer deletes nothing after it has ended: the deferred deletion goes by
// path, and by then the user (who owns the folder) could have replaced the folder by a
// link to anywhere the administrator may delete.
std::string left_by_administrator_text(const std::string& uninstaller, const std::string& folder) {
  return format(
      "{} and the folder {} were left: an uninstaller run as administrator deletes nothing "
      "after it has ended, when the folder could have been replaced by a link; delete them "
      "yourself",
      uninstaller, folder);
}

}  // namespace

UninstallOutcome run_uninstall(SetupSystem& system, bool delete_data) {
  FileSystem& files = system.files();
  const Environment& env = system.environment();
  const Result<std::string> folder = default_install_dir(env);
  std::vector<std::string> not_removed;

  const StopOutcome stop = system.stop_running_instances();
  const Findings found = look_for_program(system, folder);
  const std::optional<std::string> still_running = still_running_problem(stop);
  const bool stock_back = !found.not_installed && !found.restore_problem && !still_running;

  for (const auto& link : {start_menu_shortcut_path(env), desktop_shortcut_path(env)}) {
    if (!link) continue;
    // Where the installation wrote it: a shell folder that is a link, where it really is.
    const Result<std::string> placed = place_shortcut(system, *link);
    remove_if_present(files, placed ? placed.value() : *link, not_removed);
  }
  if (Status s = remove_autostart(system.registry()); !s) not_removed.push_back(s.error());
  if (Status s = remove_uninstall_entry(system.registry()); !s) not_removed.push_back(s.error());

  UninstallOutcome outcome;
  std::optional<std::string> kept;
  if (folder) {
    remove_if_present(files, join_path(folder.value(), kProgramFile), not_removed);
    if (delete_data) {
      for (std::string_view name : kDataFiles) {
        const std::string path = join_path(folder.value(), name);
        if (name == kSnapshotFile && !stock_back && files.is_regular_file(path)) {
          kept = kept_snapshot_text(path);
          continue;
        }
        remove_if_present(files, path, not_removed);
      }
    }
    const std::string uninstaller = join_path(folder.value(), kUninstallerFile);
    if (files.is_regular_file(uninstaller)) {
      if (system.elevated()) {
        not_removed.push_back(left_by_administrator_text(uninstaller, folder.value()));
      } else {
        outcome.cleanup = SelfCleanup{uninstaller, folder.value()};
      }
    }
  }

  static_cast<SetupOutcome&>(outcome) = describe(found, still_running, not_removed, kept);
  return outcome;
}

}  // namespace corvane::setup

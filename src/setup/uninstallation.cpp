#include "setup/uninstallation.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/text_format.h"
#include "daemon/watchdog_disk_state.h"
#include "hardware/baseline_snapshot.h"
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
  if (!not_removed.empty() || kept) {
    std::string text = "Hardware stock defaults restored, but Corvane was not removed completely";
    text += not_removed.empty() ? std::string(".") : ": " + join_problems(not_removed);
    if (kept) text += " " + *kept;
    return {SetupExit::Incomplete, text};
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

// A folder where the snapshot belongs: the program's restore took it for a damaged
// snapshot, and so does the next start, which then runs in Simulation mode and says why.
std::string kept_snapshot_folder_text(const std::string& path) {
  return format(
      "Kept {}: a folder stands where the baseline snapshot belongs, and while the stock values "
      "are not known to be back it tells the next start of Corvane to run in Simulation mode "
      "(the install folder stays with it).",
      path);
}

// A watchdog file that owes a forced Simulation (after an unclean exit, config.json could
// not be saved with it) is the only record of it: config.json, which the uninstallation
// never deletes, may still say Live Hardware.
std::string kept_watchdog_text(const std::string& path) {
  return format(
      "Kept {}: Simulation mode is owed after an unclean exit and config.json does not hold it "
      "yet, and this file is its only record for the next start of Corvane (the folder stays "
      "with it).",
      path);
}

// A snapshot whose marker is still set after a restore that put the stock values back:
// nothing else recorded the Simulation mode its boot recovery forced (config.json could
// not be saved), so the marker is what makes the next start force it again.
std::string kept_marked_snapshot_text(const std::string& path) {
  return format(
      "Kept {}: it still marks an unclean exit whose Simulation mode config.json does not hold "
      "yet, and it is the only record of that for the next start of Corvane (the folder stays "
      "with it).",
      path);
}

bool marks_unclean_exit(const FileSystem& files, const std::string& path) {
  const Result<std::string> text = files.read_file(path);
  if (!text) return false;
  const Result<BaselineSnapshot> snapshot = parse_baseline_snapshot(text.value());
  return snapshot && snapshot->active_override;
}

bool owes_simulation(const FileSystem& files, const std::string& path) {
  const Result<std::string> text = files.read_file(path);
  if (!text) return false;
  const Result<WatchdogDiskState> state = watchdog_state_from_json(text.value());
  return state && state->simulation_owed;
}

// "a", "a and b", "a, b and c".
std::string listed(const std::vector<std::string>& items) {
  std::string out;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += i + 1 == items.size() ? " and " : ", ";
    out += items[i];
  }
  return out;
}

// An elevated installer deletes nothing after it has ended: the deferred deletion goes by
// path, and by then the user (who owns the folder) could have replaced the folder by a
// link to anywhere the administrator may delete. What was kept on purpose stays in the
// folder, and the text says to keep it.
std::string left_by_administrator_text(const std::string& uninstaller, const std::string& folder,
                                       const std::vector<std::string>& kept) {
  const std::string head = format(
      "{} and the folder {} were left: an uninstaller run as administrator deletes nothing "
      "after it has ended, when the folder could have been replaced by a link; ",
      uninstaller, folder);
  if (kept.empty()) return head + "delete them yourself";
  return head +
         format("delete {} yourself, but not the folder: keep {} in it", uninstaller, listed(kept));
}

void add_sentence(std::optional<std::string>& text, const std::string& sentence) {
  text = text ? *text + " " + sentence : sentence;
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
  std::vector<std::string> kept_paths;
  if (folder) {
    remove_if_present(files, join_path(folder.value(), kProgramFile), not_removed);
    if (delete_data) {
      for (std::string_view name : kDataFiles) {
        const std::string path = join_path(folder.value(), name);
        std::optional<std::string> why_kept;
        if (name == kSnapshotFile && !stock_back && files.is_regular_file(path)) {
          why_kept = kept_snapshot_text(path);
        } else if (name == kSnapshotFile && !stock_back &&
                   files.path_kind(path) == PathKind::Folder) {
          why_kept = kept_snapshot_folder_text(path);
        } else if (name == kSnapshotFile && found.simulation_owed &&
                   marks_unclean_exit(files, path)) {
          why_kept = kept_marked_snapshot_text(path);
        } else if (name == kWatchdogFile && owes_simulation(files, path)) {
          why_kept = kept_watchdog_text(path);
        }
        if (why_kept) {
          add_sentence(kept, *why_kept);
          kept_paths.push_back(path);
          continue;
        }
        remove_if_present(files, path, not_removed);
      }
    }
    const std::string uninstaller = join_path(folder.value(), kUninstallerFile);
    if (files.is_regular_file(uninstaller)) {
      if (system.elevated()) {
        not_removed.push_back(left_by_administrator_text(uninstaller, folder.value(), kept_paths));
      } else {
        outcome.cleanup = SelfCleanup{uninstaller, folder.value()};
      }
    }
  }

  static_cast<SetupOutcome&>(outcome) = describe(found, still_running, not_removed, kept);
  return outcome;
}

}  // namespace corvane::setup

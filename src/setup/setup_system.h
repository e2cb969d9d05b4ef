#pragma once
// What installation and uninstallation ask of the machine, behind one interface: the
// Windows layer carries it out, the tests record it. Every wait behind it is bounded.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "platform/environment.h"
#include "platform/file_system.h"
#include "platform/link_refusal.h"
#include "platform/process_runner.h"
#include "platform/registry.h"

namespace corvane::setup {

struct ShortcutRequest {
  std::string link_path;
  std::string target;
  std::string working_dir;
  std::string description;
};

// What must happen once the installer is about to end: uninstall.exe (the running
// program, or a copy of it) and then the install folder, if empty, are deleted by a
// command that outlives the installer.
// Where a folder really is, with every link on its way followed, and whose place it is.
struct FolderPlace {
  std::string path;
  // Whether the user the process runs for owns the folder.
  FolderOwner owner = FolderOwner::Unreadable;
  // That user's profile folder, as the process token names it; none when unknown.
  std::optional<std::string> user_profile;
  friend bool operator==(const FolderPlace&, const FolderPlace&) = default;
};

struct SelfCleanup {
  std::string uninstaller;
  std::string folder;
  friend bool operator==(const SelfCleanup&, const SelfCleanup&) = default;
};

// One running copy of the main program as the stop step found it.
struct RunningCopy {
  std::uint32_t process_id = 0;
  std::string path;  // its executable; empty when it could not be read
  friend bool operator==(const RunningCopy&, const RunningCopy&) = default;
};

// What stopping the running copies came to, copy by copy.
struct StopOutcome {
  // Asked to quit, and quit through their own quit path (which puts stock values back).
  std::vector<RunningCopy> quit;
  // Did not quit within the wait (or could not be asked) and were ended by force, with the
  // child processes they had started; stock values they had applied may still be in force.
  std::vector<RunningCopy> terminated;
  // Still running: another user's or an elevated copy, or one that would not end.
  std::vector<RunningCopy> not_ended;
  friend bool operator==(const StopOutcome&, const StopOutcome&) = default;
};

class SetupSystem {
 public:
  virtual ~SetupSystem() = default;

  virtual const Environment& environment() const = 0;
  virtual FileSystem& files() = 0;
  // The per-user registry (HKEY_CURRENT_USER is the only hive the installer uses).
  virtual Registry& registry() = 0;
  // Whether the installer runs with an administrator's token; also when that cannot be
  // told, so that a doubt keeps every care of an elevated run on. The one answer for every
  // such care: files() then refuses a link on the way to what it writes (a run that does
  // not writes through links as any program of the user does), the shell's folders are
  // located before a shortcut goes into one, and nothing is deleted after the installer
  // has ended.
  virtual bool elevated() const = 0;

  // The carried main program, byte for byte.
  virtual std::string_view payload() const = 0;

  // Stops every running copy of the main program (a process named corvane.exe, wherever
  // it runs from): each is first asked to quit through its own quit path, and only what is
  // left after a bounded wait is ended by force, with the children it started (nothing
  // else). Says which copies quit, which were ended and which are still running.
  virtual StopOutcome stop_running_instances() = 0;
  // Runs `program --safe-stock` without a window, its output captured, and waits for it
  // for a bounded time (then it is ended).
  virtual ProcessResult run_safe_stock(const std::string& program) = 0;
  // Starts the program with no arguments in `working_dir`; it outlives the installer.
  virtual Status launch_detached(const std::string& program, const std::string& working_dir) = 0;
  // Starts the deletion of uninstall.exe and its folder (see SelfCleanup); not waited for.
  // It deletes by path after the installer has ended, so it is never asked of an elevated
  // installer: by then the user could have replaced the folder by a link.
  virtual void start_self_cleanup(const SelfCleanup& cleanup) = 0;

  // The size in bytes of a file; none when it cannot be read.
  virtual std::optional<std::uint64_t> file_size(const std::string& path) = 0;
  // These two write as the program writes its own files: beside the target as
  // "<name>.tmp", renamed into place, never opening the target for writing; the elevated
  // file system also refuses a target that is a link or has a second name.
  // Copies a file, replacing an existing target.
  virtual Status copy_file(const std::string& from, const std::string& to) = 0;
  // Writes a shell link (.lnk) to the target with its icon; the link's folder exists.
  virtual Status create_shortcut(const ShortcutRequest& request) = 0;

  // Where an existing folder really is; asked only by an elevated run.
  virtual Result<FolderPlace> locate_folder(const std::string& folder) {
    return make_error("where " + folder + " leads cannot be told");
  }
};

}  // namespace corvane::setup

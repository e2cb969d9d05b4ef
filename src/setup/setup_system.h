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
struct SelfCleanup {
  std::string uninstaller;
  std::string folder;
  friend bool operator==(const SelfCleanup&, const SelfCleanup&) = default;
};

// What stopping the running copies of the main program left running: one entry per copy
// that could not be ended (one started as administrator cannot even be opened), naming it
// for the user, as "corvane.exe (process 4321)".
struct StopOutcome {
  std::vector<std::string> still_running;
};

class SetupSystem {
 public:
  virtual ~SetupSystem() = default;

  virtual const Environment& environment() const = 0;
  virtual FileSystem& files() = 0;
  // The per-user registry (HKEY_CURRENT_USER is the only hive the installer uses).
  virtual Registry& registry() = 0;

  // The carried main program, byte for byte.
  virtual std::string_view payload() const = 0;

  // Ends every running process named corvane.exe together with its child processes and
  // waits, for a bounded time, until each has ended.
  virtual StopOutcome stop_running_instances() = 0;
  // Runs `program --safe-stock` without a window, its output captured, and waits for it
  // for a bounded time (then it is ended).
  virtual ProcessResult run_safe_stock(const std::string& program) = 0;
  // Starts the program with no arguments in `working_dir`; it outlives the installer.
  virtual Status launch_detached(const std::string& program, const std::string& working_dir) = 0;
  // Starts the deletion of uninstall.exe and its folder (see SelfCleanup); not waited for.
  virtual void start_self_cleanup(const SelfCleanup& cleanup) = 0;

  // The size in bytes of a file; none when it cannot be read.
  virtual std::optional<std::uint64_t> file_size(const std::string& path) = 0;
  // Copies a file, replacing an existing target.
  virtual Status copy_file(const std::string& from, const std::string& to) = 0;
  // Writes a shell link (.lnk) to the target with its icon; the link's folder exists.
  virtual Status create_shortcut(const ShortcutRequest& request) = 0;
};

}  // namespace corvane::setup

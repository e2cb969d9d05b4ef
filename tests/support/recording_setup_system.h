#pragma once
// The installer's system as a recording fake: files in memory, the registry in memory,
// and every action (file writes, registry writes, processes, shortcuts) appended to one
// list of steps in the order they happened. Failures are injected per path or value.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/memory_registry.h"
#include "setup/setup_system.h"
#include "support/fake_environment.h"

namespace corvane::test {

class RecordingSetupSystem;

class RecordingFileSystem final : public FileSystem {
 public:
  explicit RecordingFileSystem(std::vector<std::string>& steps) : steps_(steps) {}

  std::map<std::string, std::string> files;
  std::set<std::string> folders;
  // Path to the error text returned by a write, a removal or a folder creation of that
  // path; and by a rename from that path.
  std::map<std::string, std::string> fail;
  std::map<std::string, std::string> fail_rename;
  // Files that are links (to somewhere else): regular files, but not plain ones.
  std::set<std::string> links;

  Result<std::string> read_file(const std::string& path) const override;
  Status write_file(const std::string& path, std::string_view bytes, bool flush) override;
  Status replace_file(const std::string& from, const std::string& to) override;
  Status remove_file(const std::string& path) override;
  Status create_directories(const std::string& path) override;
  bool is_regular_file(const std::string& path) const override;
  bool is_plain_file(const std::string& path) const override;
  PathKind path_kind(const std::string& path) const override;
  Status write_shared(const std::string& path, std::string_view bytes, bool truncate) override;

 private:
  Status failure(const std::string& path) const;
  std::vector<std::string>& steps_;
};

class RecordingRegistry final : public MemoryRegistry {
 public:
  explicit RecordingRegistry(std::vector<std::string>& steps) : steps_(steps) {}

  // Value name (or key, for create_key) to the Win32 code returned instead.
  std::map<std::string, long, std::less<>> fail_set;
  std::map<std::string, long, std::less<>> fail_create;
  // Value name (for delete_value) or key (for delete_tree) to the code returned instead.
  std::map<std::string, long, std::less<>> fail_delete;

  long create_key(RegistryHive hive, std::string_view key) override;
  long set_value(RegistryHive hive, std::string_view key, std::string_view name,
                 const RegistryValue& value) override;
  long delete_value(RegistryHive hive, std::string_view key, std::string_view name) override;
  long delete_tree(RegistryHive hive, std::string_view key) override;

  // The REG_SZ text or REG_DWORD number of a value under HKCU; none when absent.
  std::optional<std::string> text(std::string_view key, std::string_view name);
  std::optional<std::uint32_t> dword(std::string_view key, std::string_view name);

 private:
  std::vector<std::string>& steps_;
};

// A user whose folders are /home/u/... (the native path form).
class RecordingSetupSystem final : public setup::SetupSystem {
 public:
  RecordingSetupSystem();

  std::vector<std::string> steps;
  FakeEnvironment env;
  RecordingFileSystem fs{steps};
  RecordingRegistry reg{steps};
  std::string payload_bytes = "MZ fake program";
  bool fail_copy = false;
  bool fail_shortcut = false;
  std::string shortcut_error = "shortcut refused";  // what a failing shortcut says
  bool fail_launch = false;
  bool runs_elevated = false;
  // Copies the stop step could not end, and how the --safe-stock run ends (by default
  // with status 0 and the program's success line).
  std::vector<setup::RunningCopy> still_running;
  ProcessResult safe_stock;
  // An elevated run (runs_elevated) locates the shell's folders (step "locate {folder}"):
  // where each really is, by its name (unlisted: where it is named, owned by the user),
  // and the folders that cannot be located, with the error text.
  std::map<std::string, setup::FolderPlace> places;
  std::map<std::string, std::string> fail_locate;

  static constexpr const char* kInstallDir = "/home/u/AppData/Local/Corvane";
  static constexpr const char* kProgram = "/home/u/AppData/Local/Corvane/corvane.exe";
  static constexpr const char* kUninstaller = "/home/u/AppData/Local/Corvane/uninstall.exe";
  // The shell's folders: the Desktop is redirected (to OneDrive), away from the profile.
  static constexpr const char* kPrograms =
      "/home/u/AppData/Roaming/Microsoft/Windows/Start Menu/Programs";
  static constexpr const char* kDesktop = "/home/u/OneDrive/Desktop";
  static constexpr const char* kStartMenuLink =
      "/home/u/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Corvane.lnk";
  static constexpr const char* kDesktopLink = "/home/u/OneDrive/Desktop/Corvane.lnk";
  static constexpr const char* kSetupExe = "/home/u/Downloads/corvane_setup.exe";
  static constexpr const char* kConfigFile =
      "/home/u/AppData/Roaming/corvane/Corvane/config/config.json";

  // Whether this exact step was recorded.
  bool has_step(std::string_view step) const;

  const Environment& environment() const override { return env; }
  FileSystem& files() override { return fs; }
  Registry& registry() override { return reg; }
  bool elevated() const override { return runs_elevated; }
  std::string_view payload() const override { return payload_bytes; }
  setup::StopOutcome stop_running_instances() override;
  ProcessResult run_safe_stock(const std::string& program) override;
  std::optional<std::uint64_t> file_size(const std::string& path) override;
  Status launch_detached(const std::string& program, const std::string& working_dir) override;
  void start_self_cleanup(const setup::SelfCleanup& cleanup) override;
  Status copy_file(const std::string& from, const std::string& to) override;
  Status create_shortcut(const setup::ShortcutRequest& request) override;
  Result<setup::FolderPlace> locate_folder(const std::string& folder) override;
};

}  // namespace corvane::test

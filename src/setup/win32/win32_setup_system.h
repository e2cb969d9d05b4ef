#pragma once
// The installation system on Windows: the process's environment, files and per-user
// registry, the embedded payload, and the process, shortcut and clean-up helpers.

#include <functional>
#include <memory>

#include "setup/setup_system.h"

namespace corvane::setup {

class Win32SetupSystem final : public SetupSystem {
 public:
  // What starts the deletion of uninstall.exe and its folder (start_self_cleanup_command).
  using CleanupStarter = std::function<void(const SelfCleanup&)>;

  // Elevated as the process token says (a token that cannot be read counts as elevated).
  Win32SetupSystem();
  // Elevated or not as given, whatever the token says, and the deletion started through
  // `starter`: for the tests under Wine, where every process counts as elevated.
  explicit Win32SetupSystem(bool elevated, CleanupStarter starter = {});

  const Environment& environment() const override;
  FileSystem& files() override;
  Registry& registry() override;
  bool elevated() const override { return elevated_; }
  std::string_view payload() const override;
  StopOutcome stop_running_instances() override;
  ProcessResult run_safe_stock(const std::string& program) override;
  Status launch_detached(const std::string& program, const std::string& working_dir) override;
  void start_self_cleanup(const SelfCleanup& cleanup) override;
  std::optional<std::uint64_t> file_size(const std::string& path) override;
  Status copy_file(const std::string& from, const std::string& to) override;
  Status create_shortcut(const ShortcutRequest& request) override;
  Result<FolderPlace> locate_folder(const std::string& folder) override;

 private:
  bool elevated_;
  // Refuses links exactly when elevated_ says so.
  std::unique_ptr<FileSystem> files_;
  CleanupStarter start_cleanup_;
};

}  // namespace corvane::setup

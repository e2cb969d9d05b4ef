/*
 * Declares the one platform object that start-up drives on Windows. Its only state is portable_,
 * written by set_portable_mode and read when settings() or window_system() builds callbacks.
 * set_portable_mode therefore has to come before those calls for the choice to reach autostart and
 * the window. The guard, lock and watcher it returns are owning pointers whose lifetime is the
 * caller's.
 */
#pragma once
// The system on Windows, as one object: the start-up steps, and the parts it hands out
// (the settings, and what the main window reaches the system through).

#include "app/create_app.h"
#include "startup/startup_platform.h"

namespace corvane {

// Marked final, and implements every StartupPlatform step as an override.
class Win32System final : public StartupPlatform {
 public:
  bool portable_file_beside_executable() override;
  void set_portable_mode(bool portable) override;
  void attach_parent_console() override;
  AppConfig load_config() override;
  Result<std::optional<std::string>> keep_rejected_config() override;
  int run_safe_stock(const AppConfig& config) override;
  int run_probe(const AppConfig& config) override;
  void wait_for_process(std::uint32_t pid, std::uint32_t timeout_ms) override;
  std::string desktop_name() override;
  GuardOutcome acquire_guard(const std::string& desktop) override;
  HardwareLockOutcome acquire_hardware_lock(LockHolder holder) override;
  HardwareLockOutcome wait_for_hardware_lock(LockHolder holder,
                                             std::chrono::milliseconds wait) override;
  StockResetAnswer ask_stock_reset(std::chrono::milliseconds wait) override;
  std::optional<std::string> run_boot_recovery(
      const AppConfig& config, const std::function<bool()>& record_simulation) override;
  Result<std::unique_ptr<RequestWatcher>> watch_requests(
      bool hardware_owner, std::function<void(ShowRequest)> forward) override;
  void write_log(bool truncate, std::string_view message) override;
  SettingsServices settings() override;
  void install_panic_hook() override;
  std::unique_ptr<DaemonHardware> build_hardware(const AppConfig& config, bool read_only) override;
  DaemonHandle start_daemon(AppConfig& config, std::unique_ptr<DaemonHardware> hardware,
                            RepaintHandle repaint,
                            std::optional<ReadOnlyInstance> read_only) override;
  void register_console_handler(Sender<DaemonCommand> commands) override;
  Status run_window(WindowLaunch launch, DaemonHandle daemon, AppConfig config) override;
  void print_out(std::string_view text) override;
  void print_error(std::string_view text) override;
  void end_child_processes() override;

  // The window's creation callback's view of the system, with these settings.
  AppCreationSystem window_system();

 private:
  // False until set_portable_mode is called, so settings built earlier treat the program as not
  // portable.
  bool portable_ = false;
};

}  // namespace corvane

// corvane.exe: the Windows entry point.

#include <windows.h>

#include <variant>

#include "app/launch_options.h"
#include "app/portable_decision.h"
#include "app/win32/command_line.h"
#include "app/win32/single_instance_guard.h"
#include "config/config_file.h"
#include "config/log_file.h"
#include "config/portable_mode.h"
#include "core/text_format.h"
#include "platform/environment.h"
#include "platform/file_system.h"

namespace corvane {
namespace {

std::string wait_pid_text(const std::optional<std::uint32_t>& pid) {
  return pid ? format("Some({})", *pid) : std::string("None");
}

// Waits, bounded, for an earlier process (the one an elevated relaunch replaces).
void wait_for_process(std::uint32_t pid, DWORD timeout_ms) {
  win32::UniqueHandle process(OpenProcess(SYNCHRONIZE, FALSE, pid));
  if (process) WaitForSingleObject(process.get(), timeout_ms);
}

int run(const LaunchOptions& options) {
  set_portable_mode(decide_portable(options.portable, system_environment(), system_file_system()));
  if (options.probe || options.safe_stock) AttachConsole(ATTACH_PARENT_PROCESS);
  AppConfig config = load_config();
  (void)config;

  if (options.wait_pid && *options.wait_pid != 0) wait_for_process(*options.wait_pid, 5000);

  const std::string desktop = current_desktop_name();
  auto outcome = SingleInstanceGuard::acquire(desktop);
  if (std::holds_alternative<SingleInstanceGuard::Secondary>(outcome)) {
    write_log_line(false, format("Secondary launch signaled primary instance on desktop='{}' and exited.",
                                 desktop));
    return 0;
  }
  if (auto* error = std::get_if<Error>(&outcome)) {
    write_log_line(true, format("SingleInstanceGuard::acquire error on desktop='{}': {}", desktop,
                                error->text));
  } else {
    write_log_line(true, format("Primary start: desktop='{}', minimized={}, wait_pid={}", desktop,
                                bool_text(options.start_minimized), wait_pid_text(options.wait_pid)));
  }
  return 0;
}

}  // namespace
}  // namespace corvane

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  return corvane::run(corvane::parse_launch_options(corvane::read_command_line_arguments()));
}

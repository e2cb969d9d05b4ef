/*
 * Connects the Windows platform to the window application. run_main_window puts the daemon,
 * configuration and launch data into one shared AppHandOver. The session-end hook and the
 * window-creation callback both read it, and create_app consumes it. system_app_creation supplies
 * the callbacks used while the application is built: the tray icon, the accessibility queries, the
 * autostart state and the per-window AppServices. Tray clicks and menu items are sent as
 * TrayCommand values and then raise or repaint the window.
 */
#include "platform/win32/wide_ptr.h"
#include "app/win32/create_app.h"

#include <windows.h>
#include <shellapi.h>

#include <future>
#include <optional>
#include <thread>
#include <vector>

#include "app/app.h"
#include "app/app_creation.h"
#include "config/config_file.h"
#include "config/folders.h"
#include "config/log_file.h"
#include "core/panic.h"
#include "core/text_format.h"
#include "core/wide_string.h"
#include "platform/environment.h"
#include "platform/file_system.h"
#include "platform/registry.h"
#include "platform/win32/win32_error.h"
#include "startup/autostart.h"
#include "startup/daemon_exit_wait.h"
#include "startup/relaunch.h"
#include "tray/win32/tray_icon.h"

namespace corvane {
namespace {

// A missing native handle becomes a null HWND, which hide_native_window checks and then does
// nothing.
HWND as_hwnd(std::optional<std::uintptr_t> handle) {
  return handle ? reinterpret_cast<HWND>(*handle) : nullptr;
}

// The results of the icon's set_tooltip and set_status_text are discarded, so an update the icon
// cannot make is not reported.
class TrayIconPresenter final : public TrayPresenter {
 public:
  explicit TrayIconPresenter(std::unique_ptr<TrayIcon> icon) : icon_(std::move(icon)) {}
  void set_tooltip(std::string_view text) override { (void)icon_->set_tooltip(text); }
  void set_status_text(std::string_view text) override { (void)icon_->set_status_text(text); }

 private:
  std::unique_ptr<TrayIcon> icon_;
};

// Reduced motion means client-area animation is off; a failed query reads as false, the same as
// animation left on.
bool os_reduced_motion() {
  BOOL animation = TRUE;
  if (!SystemParametersInfoW(SPI_GETCLIENTAREAANIMATION, 0, &animation, 0)) return false;
  return animation == FALSE;
}

bool os_high_contrast() {
  // cbSize must be filled before the call; a failed query reads as high contrast off.
  HIGHCONTRASTW contrast{};
  contrast.cbSize = sizeof contrast;
  if (!SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof contrast, &contrast, 0)) return false;
  return (contrast.dwFlags & HCF_HIGHCONTRASTON) != 0;
}

// The running program's path as the system reports it, or the system's error text.
Result<std::u16string> module_path_units() {
  // The buffer starts at MAX_PATH (260) and doubles while the path is cut off: 260, 520, ...
  // 16640, 33280. A result still truncated at 33280 gives ERROR_INSUFFICIENT_BUFFER.
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    // Cleared first so that the text read on a zero return describes this call.
    SetLastError(ERROR_SUCCESS);
    const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return make_error(win32::last_error_text());
    // A count equal to the buffer size means truncation; a smaller count is the whole path without
    // its terminator, copied as 16-bit units.
    if (n < buffer.size())
      return std::u16string(reinterpret_cast<const char16_t*>(buffer.data()), n);
    if (buffer.size() >= 32768) return make_error(win32::error_text(ERROR_INSUFFICIENT_BUFFER));
    buffer.resize(buffer.size() * 2);
  }
}

// Asks the shell to start this executable again with the "runas" verb, passing `parameters` on its
// command line. The returned handle is only a number here; relaunch_succeeded judges it, and
// otherwise the error text combines it with the last error.
Status relaunch_elevated(const std::string& parameters) {
  const Result<std::string> exe = relaunch_executable_path(module_path_units());
  if (!exe) return make_error(exe.error());
  const WideBuffer file = to_wide(*exe);
  const WideBuffer params = to_wide(parameters);
  SetLastError(ERROR_SUCCESS);
  const HINSTANCE result = ShellExecuteW(nullptr, L"runas", win32::wide_ptr(file),
                                         win32::wide_ptr(params), nullptr, SW_SHOWNORMAL);
  const auto code = static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(result));
  if (relaunch_succeeded(code)) return ok_status();
  return make_error(relaunch_error_text(code, GetLastError()));
}

// The services the application calls at run time; hwnd may be null, and portable selects the
// autostart variant.
AppServices system_app_services(HWND hwnd, const RepaintHandle& window, bool portable) {
  AppServices services;
  services.save_config = [](const AppConfig& config) { return save_config(config); };
  services.enable_autostart = [portable] {
    return enable_autostart(system_registry(), system_environment(), portable);
  };
  services.disable_autostart = [] { return disable_autostart(system_registry()); };
  services.query_autostart = [portable] {
    return query_autostart_status(system_registry(), system_environment(), portable);
  };
  services.relaunch_elevated = relaunch_elevated;
  // The window's own raise, on its thread: shown, restored when minimised, in front.
  services.show_native_window = [window] { window.raise_window(); };
  // Hides the native window directly, without going through the window's thread as raise_window
  // does.
  services.hide_native_window = [hwnd] {
    if (hwnd) ShowWindow(hwnd, SW_HIDE);
  };
  services.file_system = &system_file_system();
  // Exports go to the data folder, evaluated at each call.
  services.export_folder = [] { return data_dir(); };
  services.clock = &system_clock();
  services.process_id = GetCurrentProcessId();
  services.portable = portable;
  return services;
}

AppCreationSystem system_app_creation(bool portable) {
  AppCreationSystem system;
  // Log lines from application creation go to the process log.
  system.log_line = [](std::string_view line) { write_log_line(false, line); };
  system.create_tray = [](Sender<TrayCommand> sender,
                          RepaintHandle repaint) -> Result<std::unique_ptr<TrayPresenter>> {
    TrayIcon::Handlers handlers;
    // Only event kinds that tray_icon_event_shows_window accepts send ShowWindow, and then raise
    // the window; the send result is ignored.
    handlers.on_icon_event = [sender, repaint](TrayIconEventKind kind, TrayMouseButton button) {
      if (!tray_icon_event_shows_window(kind, button)) return;
      (void)sender.send(TrayCommand::ShowWindow);
      repaint.raise_window();
    };
    // Each menu item sends its command. Open also raises the window; the other items only request
    // a repaint, so the window draws again after the command.
    handlers.on_menu_item = [sender, repaint](TrayMenuItem item) {
      (void)sender.send(tray_command_for(item));
      if (item == TrayMenuItem::Open) {
        repaint.raise_window();
      } else {
        repaint.request_repaint();
      }
    };
    // A failed icon creation passes its error to the caller in place of a presenter.
    auto icon = TrayIcon::create(make_app_icon(), std::move(handlers));
    if (!icon) return Error{icon.error()};
    return std::unique_ptr<TrayPresenter>(
        std::make_unique<TrayIconPresenter>(std::move(icon).value()));
  };
  system.reduced_motion = os_reduced_motion;
  system.high_contrast = os_high_contrast;
  system.query_autostart = [portable] {
    return query_autostart_status(system_registry(), system_environment(), portable);
  };
  // Built once per window, from that window's native handle and repaint handle.
  system.services = [portable](WindowContext& window) {
    return system_app_services(as_hwnd(window.native_handle()), window.repaint_handle(), portable);
  };
  return system;
}

}  // namespace

Status run_main_window(WindowLaunch launch, DaemonHandle daemon, AppConfig config, bool portable) {
  // Shared because the session-end hook and the creation callback each hold a copy of the pointer.
  auto state = std::make_shared<AppHandOver>();
  state->daemon = std::move(daemon);
  state->config = std::move(config);
  // Copied before the launch is moved into the hand-over, which keeps the original.
  WindowOptions options = launch.options;
  state->launch = std::move(launch);
  const AppCreationSystem system = system_app_creation(portable);

  // Log-off and shutdown end the process soon after: stop the daemon (its restore puts
  // stock values back), bounded, while the window still runs.
  options.on_session_end = [state](SessionEnd end) {
    // Other session-end kinds do nothing. state->commands is used when set, else the daemon
    // handle's sender; with neither, nothing is sent. Each stop waits at most 4000 ms.
    if (end != SessionEnd::Ending) return;
    if (state->commands) {
      (void)shutdown_daemon_bounded(*state->commands, std::chrono::milliseconds(4000));
    } else if (state->daemon) {
      (void)shutdown_daemon_bounded(state->daemon->sender(), std::chrono::milliseconds(4000));
    }
  };
  // Blocks until the window closes; the callback hands the shared state to create_app.
  const Status ran = run_window(options, [state, system](WindowContext& window) {
    return std::unique_ptr<WindowApp>(create_app(window, *state, system));
  });
  // When the window never took the daemon, releasing the handle here still shuts it down
  // and waits for it.
  state->daemon.reset();
  return ran;
}

}  // namespace corvane

#include "platform/win32/wide_ptr.h"
#include "app/win32/create_app.h"

#include <windows.h>
#include <shellapi.h>

#include <future>
#include <optional>
#include <thread>
#include <vector>

#include "app/app.h"
#include "app/daemon_handle_link.h"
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

HWND as_hwnd(std::optional<std::uintptr_t> handle) {
  return handle ? reinterpret_cast<HWND>(*handle) : nullptr;
}

class TrayIconPresenter final : public TrayPresenter {
 public:
  explicit TrayIconPresenter(std::unique_ptr<TrayIcon> icon) : icon_(std::move(icon)) {}
  void set_tooltip(std::string_view text) override { (void)icon_->set_tooltip(text); }
  void set_status_text(std::string_view text) override { (void)icon_->set_status_text(text); }

 private:
  std::unique_ptr<TrayIcon> icon_;
};

bool os_reduced_motion() {
  BOOL animation = TRUE;
  if (!SystemParametersInfoW(SPI_GETCLIENTAREAANIMATION, 0, &animation, 0)) return false;
  return animation == FALSE;
}

bool os_high_contrast() {
  HIGHCONTRASTW contrast{};
  contrast.cbSize = sizeof contrast;
  if (!SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof contrast, &contrast, 0)) return false;
  return (contrast.dwFlags & HCF_HIGHCONTRASTON) != 0;
}

// The running program's path as the system reports it, or the system's error text.
Result<std::u16string> module_path_units() {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    SetLastError(ERROR_SUCCESS);
    const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return make_error(win32::last_error_text());
    if (n < buffer.size())
      return std::u16string(reinterpret_cast<const char16_t*>(buffer.data()), n);
    if (buffer.size() >= 32768) return make_error(win32::error_text(ERROR_INSUFFICIENT_BUFFER));
    buffer.resize(buffer.size() * 2);
  }
}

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

AppServices system_app_services(HWND hwnd, const RepaintHandle& window, bool portable) {
  AppServices services;
  services.save_config = [](const AppConfig& config) { return save_config(config); };
  services.enable_autostart = [] {
    return enable_autostart(system_registry(), system_environment());
  };
  services.disable_autostart = [] { return disable_autostart(system_registry()); };
  services.query_autostart = [] {
    return query_autostart_status(system_registry(), system_environment());
  };
  services.relaunch_elevated = relaunch_elevated;
  // The window's own raise, on its thread: shown, restored when minimised, in front.
  services.show_native_window = [window] { window.raise_window(); };
  services.hide_native_window = [hwnd] {
    if (hwnd) ShowWindow(hwnd, SW_HIDE);
  };
  services.file_system = &system_file_system();
  services.export_folder = [] { return data_dir(); };
  services.clock = &system_clock();
  services.process_id = GetCurrentProcessId();
  services.portable = portable;
  return services;
}

struct CreationState {
  std::optional<DaemonHandle> daemon;
  std::optional<AppConfig> config;
  WindowLaunch launch;
  bool portable = false;
  // Filled once the daemon's handle moved into the application object: what the
  // session-end hook uses to stop the daemon.
  std::optional<Sender<DaemonCommand>> commands;
};

std::unique_ptr<WindowApp> create_app(WindowContext& window, CreationState& state) {
  const std::optional<std::uintptr_t> handle = window.native_handle();
  const HWND hwnd = as_hwnd(handle);
  state.launch.repaint.fill(window.repaint_handle());
  write_log_line(false, format("create_app: window handle {}",
                               handle ? format("Some({})", *handle) : std::string("None")));

  if (!state.daemon) panic("daemon already taken");
  if (!state.config) panic("cfg already taken");
  DaemonHandle daemon = std::move(*state.daemon);
  state.daemon.reset();
  AppConfig config = std::move(*state.config);
  state.config.reset();
  state.commands = daemon.sender();

  // The tray: its callbacks only send a byte and wake the window.
  auto [tray_sender, tray_receiver] = make_channel<TrayCommand>();
  TrayIcon::Handlers handlers;
  const RepaintHandle repaint = state.launch.repaint;
  handlers.on_icon_event = [sender = tray_sender, repaint](TrayIconEventKind kind,
                                                           TrayMouseButton button) {
    if (!tray_icon_event_shows_window(kind, button)) return;
    (void)sender.send(TrayCommand::ShowWindow);
    repaint.raise_window();
  };
  handlers.on_menu_item = [sender = tray_sender, repaint](TrayMenuItem item) {
    (void)sender.send(tray_command_for(item));
    if (item == TrayMenuItem::Open) {
      repaint.raise_window();
    } else {
      repaint.request_repaint();
    }
  };
  std::unique_ptr<TrayPresenter> tray;
  auto icon = TrayIcon::create(make_app_icon(), std::move(handlers));
  if (icon) {
    write_log_line(false, "TrayIcon created: Ok");
    tray = std::make_unique<TrayIconPresenter>(std::move(icon).value());
  } else {
    write_log_line(false, format("TrayIcon created: Err({})", icon.error()));
    push_event(daemon.shared(), "TRAY",
               format("System tray initialization warning: {}", icon.error()), true);
  }
  // Only the tray's handlers send; without them the window's end never yields anything.
  tray_sender.reset();

  const bool reduced_motion = os_reduced_motion();
  if (os_high_contrast()) config.a11y.high_contrast = true;  // never switched off here
  auto autostart = query_autostart_status(system_registry(), system_environment());

  AppInit init;
  init.hwnd = handle;
  init.daemon = std::make_unique<DaemonHandleLink>(std::move(daemon));
  init.tray_commands = std::move(tray_receiver);
  init.show_requests = std::move(state.launch.show_requests);
  init.config = std::move(config);
  init.tray = std::move(tray);
  init.screenshot_dir = state.launch.screenshot_dir;
  init.autostart_status = autostart ? *autostart : AutostartStatus{AutostartStatus::Disabled{}};
  init.shutdown = state.launch.shutdown;
  // Without a tray icon a hidden window could never be reached again: start minimised.
  const bool hide = state.launch.start_hidden && init.tray != nullptr;
  const bool minimise = state.launch.start_hidden && init.tray == nullptr;
  init.visible = !hide;
  init.os_reduced_motion = reduced_motion;
  init.services = system_app_services(hwnd, window.repaint_handle(), state.portable);
  if (state.launch.saved_control_mode) {
    // A read-only instance runs Simulation for itself only: what it saves keeps the
    // control mode the file had.
    init.services.save_config = [mode = *state.launch.saved_control_mode](const AppConfig& edited) {
      AppConfig kept = edited;
      kept.tuning.control_mode = mode;
      return save_config(kept);
    };
  }
  auto app = std::make_unique<App>(std::move(init));
  app->apply_current_theme(window);

  // The first state goes through the application object's own show and hide.
  if (hide) {
    app->hide_to_tray(window);
  } else if (minimise) {
    window.commands().set_visible(true);
    window.commands().set_minimized(true);
  } else {
    app->show_window(window);
  }
  return app;
}

}  // namespace

Status run_main_window(WindowLaunch launch, DaemonHandle daemon, AppConfig config, bool portable) {
  auto state = std::make_shared<CreationState>();
  state->daemon = std::move(daemon);
  state->config = std::move(config);
  state->portable = portable;
  WindowOptions options = launch.options;
  state->launch = std::move(launch);

  // Log-off and shutdown end the process soon after: stop the daemon (its restore puts
  // stock values back), bounded, while the window still runs.
  options.on_session_end = [state](SessionEnd end) {
    if (end != SessionEnd::Ending) return;
    if (state->commands) {
      (void)shutdown_daemon_bounded(*state->commands, std::chrono::milliseconds(4000));
    } else if (state->daemon) {
      (void)shutdown_daemon_bounded(state->daemon->sender(), std::chrono::milliseconds(4000));
    }
  };
  const Status ran =
      run_window(options, [state](WindowContext& window) { return create_app(window, *state); });
  // When the window never took the daemon, releasing the handle here still shuts it down
  // and waits for it.
  state->daemon.reset();
  return ran;
}

}  // namespace corvane

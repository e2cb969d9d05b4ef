/*
 * Builds the AppCreationSystem that the main window calls into. create_tray wires the tray icon's
 * clicks and menu items to a command sender and a repaint handle. services is called with the
 * window's context and builds AppServices from the captured settings, the window's native handle
 * and its repaint handle. The accessibility queries read the system parameters on each call. The
 * elevated relaunch looks up the executable's path, growing its buffer until the path fits.
 */
#include "startup/win32/window_system.h"

#include "platform/win32/wide_ptr.h"

#include <windows.h>
#include <shellapi.h>

#include <optional>
#include <vector>

#include "app/relaunch.h"
#include "config/folders.h"
#include "config/log_file.h"
#include "core/text_format.h"
#include "core/wide_string.h"
#include "platform/file_system.h"
#include "platform/win32/win32_error.h"
#include "tray/win32/tray_icon.h"

namespace corvane {
namespace {

// A window without a native handle yields nullptr, which turns hide_native_window into a no-op.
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
  // If the query fails, the answer is that motion is not reduced. Only client-area animation being
  // switched off reports true.
  if (!SystemParametersInfoW(SPI_GETCLIENTAREAANIMATION, 0, &animation, 0)) return false;
  return animation == FALSE;
}

bool os_high_contrast() {
  HIGHCONTRASTW contrast{};
  contrast.cbSize = sizeof contrast;
  // Likewise reports no high contrast when the query fails.
  if (!SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof contrast, &contrast, 0)) return false;
  return (contrast.dwFlags & HCF_HIGHCONTRASTON) != 0;
}

// The running program's path as the system reports it, or the system's error text.
Result<std::u16string> module_path_units() {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    // Cleared so that a failure reports this call's error and not a stale one.
    SetLastError(ERROR_SUCCESS);
    const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return make_error(win32::last_error_text());
    // n equal to the buffer size means the path was truncated, so only a smaller n is a whole
    // path.
    if (n < buffer.size())
      return std::u16string(reinterpret_cast<const char16_t*>(buffer.data()), n);
    // The buffer doubles from MAX_PATH: 260, 520, and so on up to 33280. If 33280 is still too
    // small, the loop stops with an insufficient-buffer error.
    if (buffer.size() >= 32768) return make_error(win32::error_text(ERROR_INSUFFICIENT_BUFFER));
    buffer.resize(buffer.size() * 2);
  }
}

Status relaunch_elevated(const std::string& parameters) {
  const Result<std::string> exe = relaunch_executable_path(module_path_units());
  if (!exe) return make_error(exe.error());
  const WideBuffer file = to_wide(*exe);
  const WideBuffer params = to_wide(parameters);
  // Cleared so that GetLastError below belongs to ShellExecuteW alone.
  SetLastError(ERROR_SUCCESS);
  const HINSTANCE result = ShellExecuteW(nullptr, L"runas", win32::wide_ptr(file),
                                         win32::wide_ptr(params), nullptr, SW_SHOWNORMAL);
  // The returned HINSTANCE is only a status number. It is widened to an integer for
  // relaunch_succeeded and relaunch_error_text to judge.
  const auto code = static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(result));
  if (relaunch_succeeded(code)) return ok_status();
  return make_error(relaunch_error_text(code, GetLastError()));
}

AppServices system_app_services(const SettingsServices& settings, HWND hwnd,
                                const RepaintHandle& window, bool portable) {
  AppServices services;
  // Assigns just the base part, copying the settings callbacks into the services.
  static_cast<SettingsServices&>(services) = settings;  // the ones start-up uses too
  services.relaunch_elevated = relaunch_elevated;
  // The window's own raise, on its thread: shown, restored when minimised, in front.
  services.show_native_window = [window] { window.raise_window(); };
  services.hide_native_window = [hwnd] {
    if (hwnd) ShowWindow(hwnd, SW_HIDE);
  };
  services.file_system = &system_file_system();
  services.export_folder = [] { return data_dir(); };
  services.clock = &system_clock();
  // Taken once, when the services are built.
  services.process_id = GetCurrentProcessId();
  services.portable = portable;
  return services;
}

}  // namespace

AppCreationSystem win32_window_system(SettingsServices settings, bool portable) {
  AppCreationSystem system;
  // Window log lines append; they never truncate the log.
  system.log_line = [](std::string_view line) { write_log_line(false, line); };
  system.create_tray = [](Sender<TrayCommand> sender,
                          RepaintHandle repaint) -> Result<std::unique_ptr<TrayPresenter>> {
    TrayIcon::Handlers handlers;
    handlers.on_icon_event = [sender, repaint](TrayIconEventKind kind, TrayMouseButton button) {
      // Other buttons and event kinds are ignored. For the rest, the command is sent before the
      // window is raised.
      if (!tray_icon_event_shows_window(kind, button)) return;
      (void)sender.send(TrayCommand::ShowWindow);
      repaint.raise_window();
    };
    handlers.on_menu_item = [sender, repaint](TrayMenuItem item) {
      (void)sender.send(tray_command_for(item));
      // Open raises the window. Other items only request a repaint, so that the window handles the
      // command on its next frame.
      if (item == TrayMenuItem::Open) {
        repaint.raise_window();
      } else {
        repaint.request_repaint();
      }
    };
    auto icon = TrayIcon::create(make_app_icon(), std::move(handlers));
    if (!icon) return Error{icon.error()};
    return std::unique_ptr<TrayPresenter>(
        std::make_unique<TrayIconPresenter>(std::move(icon).value()));
  };
  system.reduced_motion = os_reduced_motion;
  system.high_contrast = os_high_contrast;
  // settings and portable are captured by value, and each call builds fresh services for the
  // window it is given.
  system.services = [settings, portable](WindowContext& window) {
    return system_app_services(settings, as_hwnd(window.native_handle()), window.repaint_handle(),
                               portable);
  };
  return system;
}

}  // namespace corvane

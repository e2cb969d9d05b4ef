#pragma once
// Everything the window's application object is built from, and the narrow interfaces
// through which it reaches the daemon, the tray and the system. The window-creation
// callback fills this; tests fill it with fakes.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/settings_services.h"
#include "app/show_request.h"
#include "config/app_config.h"
#include "config/autostart_status.h"
#include "core/channel.h"
#include "core/clock.h"
#include "core/result.h"
#include "daemon/daemon_command.h"
#include "daemon/shared_state.h"
#include "platform/file_system.h"
#include "tray/tray_command.h"

namespace corvane {

// The window's end of the daemon: its command sender, its shared status and the thread.
class DaemonLink {
 public:
  virtual ~DaemonLink() = default;
  // A failed send (the daemon has ended) is dropped.
  virtual void send(DaemonCommand command) = 0;
  virtual const SharedStatus& shared() const = 0;
  // Sends Shutdown and, the first time, waits for the daemon thread to end.
  virtual void request_shutdown() = 0;
};

// The tray icon as the window uses it; dropping it removes the icon.
class TrayPresenter {
 public:
  virtual ~TrayPresenter() = default;
  virtual void set_tooltip(std::string_view text) = 0;
  // The text of the disabled status item at the top of the tray menu.
  virtual void set_status_text(std::string_view text) = 0;
};

// The system services the window's actions use: the settings start-up uses too, and
// what only the window needs. Each is replaceable in tests.
struct AppServices : SettingsServices {
  // Starts an elevated copy of the program with these parameters ("--wait-pid N ...");
  // the error is the notice text's detail ("UAC elevation was cancelled or denied by the
  // user.", ...).
  std::function<Status(const std::string& parameters)> relaunch_elevated;
  // Native window operations (ShowWindow / SetForegroundWindow); no-ops without a window.
  std::function<void()> show_native_window;
  std::function<void()> hide_native_window;
  // The telemetry CSV export: the file system and folder it writes to.
  FileSystem* file_system = nullptr;
  std::function<std::string()> export_folder;
  const Clock* clock = nullptr;
  std::uint32_t process_id = 0;
  bool portable = false;  // an elevated relaunch passes --portable on
};

struct AppInit {
  std::optional<std::uintptr_t> hwnd;
  std::unique_ptr<DaemonLink> daemon;
  Receiver<TrayCommand> tray_commands;
  Receiver<ShowRequest> show_requests;
  AppConfig config;
  std::unique_ptr<TrayPresenter> tray;  // none when the tray could not be created
  std::optional<std::string> screenshot_dir;
  AutostartStatus autostart_status{AutostartStatus::Disabled{}};
  std::shared_ptr<std::atomic<bool>> shutdown;
  bool visible = true;
  bool os_reduced_motion = false;
  AppServices services;
};

}  // namespace corvane

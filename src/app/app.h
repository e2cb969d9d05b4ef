#pragma once
// The main window's application object. The window-creation callback builds it once on
// the UI thread from an AppInit; the window then calls frame() for every repaint and
// on_exit() once when its loop ends.
//
// One frame: handle a close request, drain the show requests and tray commands that other
// threads sent, copy the daemon's status, keep the tray text current and schedule the next
// repaint (250 ms visible, 300 ms hidden). While visible it goes on: theme, shortcuts,
// thermal announcement, the four panels on a working copy of the configuration, the
// window outline and edge sizing, adoption of the edited copy, the queued actions and the
// screenshot sequence.
//
// App owns the window's authoritative configuration and is the only place in the window
// that saves config.json or sends commands to the daemon.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/app_init.h"
#include "app/frame_context.h"
#include "app/notice.h"
#include "app/screenshot_mode.h"
#include "ui/page.h"
#include "ui/theme/theme_apply.h"
#include "ui/views/view_state.h"
#include "ui/access/accessibility_tree.h"
#include "ui/paint/painter.h"
#include "ui/widgets/thermal_announcer.h"
#include "ui/host/window_host.h"

namespace corvane {

class App : public WindowApp {
 public:
  explicit App(AppInit init);
  ~App() override;
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  void frame(WindowContext& window) override;
  // Stops the daemon (shutdown command, join), saves the configuration and removes the
  // tray icon; harmless after the quit sequence already did.
  void on_exit(WindowContext& window) override;

  // Replaces the notice line; shown for 6 s from now, or, before the window was first on
  // the screen, from the first frame in which it is.
  void set_notice(std::string text);

  // Hides the window to the tray (minimises it when there is no tray icon), and shows,
  // restores and raises it again; the creation callback sets the first state with them.
  void hide_to_tray(WindowContext& window);
  void show_window(WindowContext& window);

  // Installs the configuration's theme at once (the creation callback does so before the
  // first frame, so a window shown at once never flashes the stock style).
  void apply_current_theme(WindowContext& window);

  // --- read access for the creation callback, the accessibility bridge and tests ---
  const AppConfig& config() const { return config_; }
  Page page() const { return page_; }
  bool visible() const { return visible_; }
  bool has_tray() const { return tray_ != nullptr; }
  bool shutting_down() const { return shutdown_->load(); }
  const std::optional<Notice>& notice() const { return notice_; }
  const ScreenshotMode& screenshot_mode() const { return screenshot_; }
  const AutostartStatus& autostart_status() const { return autostart_status_; }
  std::optional<std::uintptr_t> native_handle() const { return hwnd_; }
  // The nodes the last visible frame published. A platform bridge switches building off
  // while no accessibility client listens (set_enabled).
  AccessTree& access_tree() { return access_; }
  // Records every shape the panels paint (diagnostics and tests); null for none.
  void set_paint_recorder(PaintRecorder* recorder) { recorder_ = recorder; }

 private:
  friend struct AppTestAccess;

  // Requests from the system and other threads (app_requests.cpp).
  void handle_close_request(WindowContext& window);
  void drain_show_requests(WindowContext& window);
  void drain_tray_commands(WindowContext& window);
  void handle_tray_command(WindowContext& window, TrayCommand command);
  void update_tray_text(const TelemetrySample& latest);

  // Visible frames only.
  void draw_visible_frame(WindowContext& window, const SharedState& snapshot);
  void adopt_working_config(const AppConfig& working);

  // The queued actions, after drawing (ui_action_drain.cpp).
  void drain_actions(WindowContext& window, const std::vector<UiAction>& actions);
  void handle_action(WindowContext& window, const UiAction& action);
  void relaunch_elevated(WindowContext& window);
  void set_autostart(bool enabled);
  void export_telemetry();
  void reset_all_defaults();

  void run_screenshot_capture(WindowContext& window);

  // Leaving and hiding (app_lifecycle.cpp).
  // Shutdown flag, save, daemon shutdown and join, tray removed; then, with
  // `close_window`, the close command that ends the window's loop.
  void quit(WindowContext& window, bool close_window);
  void stop_everything();

  void save_config();
  // The daemon forced Simulation mode on its own (a boot recovery from a baseline snapshot
  // read late): the window's configuration follows, and the notice says why.
  void follow_forced_simulation(const SharedState& snapshot);
  void send(DaemonCommand command);
  // What every stock reset does, whoever asks: Simulation saved, the daemon told to put
  // stock values back (answering `reply` once it has), and the notice shown.
  void reset_to_stock(DaemonCommand::EmergencySafeStock request, std::string notice);
  Instant now() const;
  const Clock& clock() const;
  FileSystem& file_system() const;

  std::optional<std::uintptr_t> hwnd_;
  ViewState view_state_;
  std::unique_ptr<DaemonLink> daemon_;
  Receiver<TrayCommand> tray_commands_;
  Receiver<ShowRequest> show_requests_;
  AppConfig config_;
  AnnounceCache announce_;
  std::unique_ptr<TrayPresenter> tray_;
  std::string tray_text_written_;
  std::optional<Notice> notice_;
  bool seen_ = false;                // the window has been on the screen (shown, not minimised)
  bool save_failure_shown_ = false;  // a failing config.json save is told once
  std::uint32_t simulation_forced_seen_ = 0;  // the daemon's count of forced Simulation modes
  ScreenshotMode screenshot_;
  AutostartStatus autostart_status_;
  std::shared_ptr<std::atomic<bool>> shutdown_;
  ThemeCache theme_cache_;
  // The daemon's status as this frame shows it, kept so that each frame's copy reuses its
  // storage.
  SharedState snapshot_;
  bool visible_ = true;
  bool os_reduced_motion_ = false;
  Page page_ = Page::Home;
  AppServices services_;
  AccessTree access_;
  PaintRecorder* recorder_ = nullptr;
  // Runs after the panels like one more panel (tests script the views' edits with it).
  std::function<void(FrameContext&)> extra_panel_;
};

}  // namespace corvane

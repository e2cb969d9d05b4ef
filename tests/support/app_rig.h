#pragma once
// The window's application object on a headless Dear ImGui harness, with fakes for the
// daemon link, the tray and the system services. Every fake writes into one journal, so
// tests can assert the order of saves, commands, the shutdown and the tray's removal.
//
//   test::AppRig rig;                        // visible, with a tray
//   rig.tray.send(TrayCommand::SetMaxCooling);
//   rig.frame();
//   EXPECT_EQ(rig.journal, (Journal{"save", "send SetPolicy"}));

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/app.h"
#include "core/channel.h"
#include "support/fake_clock.h"
#include "support/imgui_harness.h"

namespace corvane {

// Test access to the application object's private frame hook.
struct AppTestAccess {
  // `hook` runs in every visible frame after the panels, with the frame's context, as a
  // view would: it may edit the working configuration, append actions, change the page.
  static void set_extra_panel(App& app, std::function<void(FrameContext&)> hook) {
    app.extra_panel_ = std::move(hook);
  }
};

namespace test {

using Journal = std::vector<std::string>;

// "SetPolicy", "UpdateConfig" ... by the command's kind.
std::string command_name(const DaemonCommand& command);

struct DaemonRecord {
  SharedStatus status = make_shared_status(SharedState::initial());
  std::vector<DaemonCommand> sent;     // received while the daemon ran
  std::vector<DaemonCommand> dropped;  // sent after its shutdown
  int shutdown_requests = 0;
};

struct TrayRecord {
  std::vector<std::string> tooltips;
  std::vector<std::string> status_texts;
  bool alive = false;
};

struct ServiceScript {
  Status enable_autostart;
  Status disable_autostart;
  Result<AutostartStatus> query_autostart{AutostartStatus{AutostartStatus::Enabled{}}};
  Status relaunch;
  std::vector<std::string> relaunch_parameters;
  std::vector<AppConfig> saved;
  Status save_result;  // what every config save returns
  std::string export_folder = ".";
};

struct AppRigOptions {
  bool tray = true;
  bool visible = true;
  std::string screenshot_dir;  // empty: no screenshot mode
  AppConfig config;
  AutostartStatus autostart{AutostartStatus::Disabled{}};
  std::uint32_t process_id = 4242;
  bool portable = false;
  FileSystem* file_system = nullptr;  // none: the process's file system
  float width = 1180.0f;
  float height = 740.0f;
};

class AppRig {
 public:
  explicit AppRig(AppRigOptions options = {});
  ~AppRig();

  App& app() { return *app_; }
  const FrameResult& frame();
  // Frames until queued input is replayed (and fonts are baked).
  int settle();
  void frames(int count);
  // See AppTestAccess::set_extra_panel.
  void on_frame(std::function<void(FrameContext&)> hook);
  // One visible frame in which a view queues `actions`.
  const FrameResult& frame_with_actions(std::vector<UiAction> actions);
  // The notice line as the central panel published it last frame; none when not shown.
  std::optional<std::string> shown_notice();
  // Drops the tray's journal so far (after the start-up frames).
  void clear_journal() { journal.clear(); }

  Journal journal;
  DaemonRecord daemon;
  TrayRecord tray_record;
  ServiceScript services;
  FakeClock clock;
  Sender<TrayCommand> tray;
  Sender<ShowRequest> show;
  std::shared_ptr<std::atomic<bool>> shutdown = std::make_shared<std::atomic<bool>>(false);
  ImGuiHarness ui;

 private:
  std::unique_ptr<App> app_;
};

}  // namespace test
}  // namespace corvane

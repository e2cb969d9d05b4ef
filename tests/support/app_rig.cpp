/*
 * Builds the App under test from an AppInit filled with fakes. The daemon link and tray write into
 * the rig's records and shared journal. The service callbacks log to the journal and return
 * whatever `services` holds when they are called. The rig keeps the senders of two channels and
 * the App gets the receivers. The frame helpers drive the App through the ImGui harness.
 */
#include "support/app_rig.h"

#include <array>
#include <utility>

#include "platform/file_system.h"

namespace corvane::test {
namespace {

class FakeDaemonLink final : public DaemonLink {
 public:
  FakeDaemonLink(DaemonRecord& record, Journal& journal) : record_(record), journal_(journal) {}
  void send(DaemonCommand command) override {
    // Once any shutdown has been requested, later commands go to `dropped` with a "dropped" entry
    // instead of `sent`. This lets tests catch commands issued after shutdown.
    if (record_.shutdown_requests > 0) {
      journal_.push_back("dropped " + command_name(command));
      record_.dropped.push_back(std::move(command));
      return;
    }
    journal_.push_back("send " + command_name(command));
    record_.sent.push_back(std::move(command));
  }
  const SharedStatus& shared() const override { return record_.status; }
  void request_shutdown() override {
    ++record_.shutdown_requests;
    journal_.push_back("shutdown");
  }

 private:
  DaemonRecord& record_;
  Journal& journal_;
};

class FakeTray final : public TrayPresenter {
 public:
  FakeTray(TrayRecord& record, Journal& journal) : record_(record), journal_(journal) {
    // `alive` follows the fake's lifetime, and the destructor logs "tray dropped" so the tray's
    // removal takes its place in the journal.
    record_.alive = true;
  }
  ~FakeTray() override {
    record_.alive = false;
    journal_.push_back("tray dropped");
  }
  void set_tooltip(std::string_view text) override { record_.tooltips.emplace_back(text); }
  void set_status_text(std::string_view text) override { record_.status_texts.emplace_back(text); }

 private:
  TrayRecord& record_;
  Journal& journal_;
};

}  // namespace

std::string command_name(const DaemonCommand& command) {
  static constexpr std::array<const char*, 10> kNames = {
      "SetControlMode",   "SetPolicy",         "SetManualTargets", "SetPollInterval",
      "SetNeuralEnabled", "ResetLearnedModel", "UnlockSafeMode",   "EmergencySafeStock",
      "UpdateConfig",     "Shutdown"};
  // The command's kind indexes the table, so a kind of 1 gives "SetPolicy". at() throws
  // std::out_of_range for a kind of 10 or more.
  return kNames.at(command.kind());
}

AppRig::AppRig(AppRigOptions options) : ui(options.width, options.height) {
  auto [tray_sender, tray_receiver] = make_channel<TrayCommand>();
  auto [show_sender, show_receiver] = make_channel<ShowRequest>();
  tray = std::move(tray_sender);
  show = std::move(show_sender);

  AppInit init;
  init.daemon = std::make_unique<FakeDaemonLink>(daemon, journal);
  init.tray_commands = std::move(tray_receiver);
  init.show_requests = std::move(show_receiver);
  init.config = options.config;
  // Without the tray option, init.tray stays unset.
  if (options.tray) init.tray = std::make_unique<FakeTray>(tray_record, journal);
  if (!options.screenshot_dir.empty()) init.screenshot_dir = options.screenshot_dir;
  init.autostart_status = options.autostart;
  init.shutdown = shutdown;
  init.visible = options.visible;

  AppServices& s = init.services;
  // Each callback captures `this` and reads `services` at call time, so a test can change a
  // scripted result between frames.
  s.save_config = [this](const AppConfig& config) {
    journal.push_back("save");
    services.saved.push_back(config);
    return services.save_result;
  };
  s.enable_autostart = [this] {
    journal.push_back("enable autostart");
    return services.enable_autostart;
  };
  s.disable_autostart = [this] {
    journal.push_back("disable autostart");
    return services.disable_autostart;
  };
  s.query_autostart = [this] { return services.query_autostart; };
  s.relaunch_elevated = [this](const std::string& parameters) {
    journal.push_back("relaunch " + parameters);
    services.relaunch_parameters.push_back(parameters);
    return services.relaunch;
  };
  s.show_native_window = [this] { journal.push_back("show native"); };
  s.hide_native_window = [this] { journal.push_back("hide native"); };
  s.file_system = options.file_system;
  s.export_folder = [this] { return services.export_folder; };
  s.clock = &clock;
  s.process_id = options.process_id;
  s.portable = options.portable;

  app_ = std::make_unique<App>(std::move(init));
}

// The App is destroyed first, inside the body, while the journal, records and services its fakes
// and callbacks write to still exist.
AppRig::~AppRig() { app_.reset(); }

const FrameResult& AppRig::frame() { return ui.frame(*app_); }

int AppRig::settle() {
  return ui.settle([&](WindowContext& window) { app_->frame(window); });
}

void AppRig::frames(int count) {
  for (int i = 0; i < count; ++i) frame();
}

void AppRig::on_frame(std::function<void(FrameContext&)> hook) {
  AppTestAccess::set_extra_panel(*app_, std::move(hook));
}

const FrameResult& AppRig::frame_with_actions(std::vector<UiAction> actions) {
  bool queued = false;
  // The hook captures `queued` and `actions` by reference. That is valid only because it is
  // removed before this function returns. The flag moves the actions in at most once, even if the
  // hook runs again.
  on_frame([&](FrameContext& f) {
    if (queued) return;
    queued = true;
    for (UiAction& a : actions) f.actions.push_back(std::move(a));
  });
  // If the frame is not visible the hook does not run and no actions are queued.
  const FrameResult& result = frame();
  on_frame(nullptr);
  return result;
}

std::optional<std::string> AppRig::shown_notice() {
  // Reads the App's accessibility tree for the node labelled "Notice". When no such node exists
  // the result is nullopt.
  const AccessNode* node = app_->access_tree().find_by_label("Notice");
  if (!node) return std::nullopt;
  return node->value;
}

}  // namespace corvane::test

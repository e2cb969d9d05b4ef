/*
 * Tests create_app, which builds an App from a window context, the hand-over that start-up fills
 * and an AppCreationSystem of callbacks. CreationRig assembles all three: a daemon handle, a tray
 * factory that fails while tray_error is set, and a services factory whose native show and hide
 * calls are written to journal. Each test changes the rig before calling create(), then checks the
 * log lines, the shared event log, the viewport commands queued on the context, the journal and
 * the App's own state.
 */
#include "app/create_app.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/app_rig.h"
#include "support/imgui_harness.h"
#include "ui/actions/config_edit.h"

namespace corvane {
namespace {

using Lines = std::vector<std::string>;
using Kind = ViewportCommand::Kind;

// Builds as a working tray but ignores its tooltip and status text, so a successful tray leaves no
// trace beyond has_tray().
class NullTray final : public TrayPresenter {
 public:
  void set_tooltip(std::string_view) override {}
  void set_status_text(std::string_view) override {}
};

// The creation callback over a headless window, a daemon handle whose thread has ended,
// and a scripted system.
struct CreationRig {
  test::ImGuiHarness ui;
  AppHandOver hand_over;
  SharedStatus shared = make_shared_status(SharedState::initial());
  Lines log;
  Lines journal;
  std::optional<std::string> tray_error;  // set: building the tray fails with it
  bool high_contrast = false;
  AppCreationSystem system;

  explicit CreationRig(AppConfig config = {}) {
    // Only the sending end goes into the daemon handle; the receiver is dropped when the
    // constructor returns.
    auto [commands, unused] = make_channel<DaemonCommand>();
    hand_over.daemon.emplace(commands, shared, std::thread([] {}));
    hand_over.config = std::move(config);
    hand_over.launch.shutdown = std::make_shared<std::atomic<bool>>(false);
    system.log_line = [this](std::string_view line) { log.emplace_back(line); };
    system.create_tray = [this](Sender<TrayCommand>,
                                RepaintHandle) -> Result<std::unique_ptr<TrayPresenter>> {
      // The error becomes the Result's failure, and create_app logs its text inside "Err(...)" and
      // reports it as a tray warning event.
      if (tray_error) return Error{*tray_error};
      return std::unique_ptr<TrayPresenter>(std::make_unique<NullTray>());
    };
    system.reduced_motion = [] { return false; };
    system.high_contrast = [this] { return high_contrast; };
    system.services = [this](WindowContext&) {
      AppServices services;
      // The default autostart query fails, which the first test expects to read as Disabled.
      services.query_autostart = [] { return Result<AutostartStatus>(make_error("denied")); };
      services.save_config = [](const AppConfig&) { return ok_status(); };
      // The journal records the order of native show and hide calls so the start-up cases can
      // compare them.
      services.hide_native_window = [this] { journal.push_back("hide native"); };
      services.show_native_window = [this] { journal.push_back("show native"); };
      return services;
    };
  }

  // hand_over is passed by reference, so the tests can see what create_app took out of it.
  std::unique_ptr<App> create() { return create_app(ui.context(), hand_over, system); }
  // Holds only what the context queued so far, which here is what creation itself asked of the
  // viewport.
  const std::vector<ViewportCommand>& commands() { return ui.context().commands().queued(); }
  Lines events() {
    Lines out;
    // Each entry becomes category, then "! " for a warning or ": " otherwise, then the message,
    // e.g. "TRAY! System tray initialization warning: ...".
    const auto entries = shared->read([](const SharedState& s) { return s.events; });
    for (const EventLogEntry& e : *entries) {
      out.push_back(e.category + (e.warning ? "! " : ": ") + e.message);
    }
    return out;
  }
};

// threaded
TEST(CreateApp, LogsTheWindowAndTheTrayAndTakesWhatStartUpHandsOver) {
  CreationRig rig;
  auto app = rig.create();
  EXPECT_EQ(rig.log, (Lines{"create_app: window handle None", "TrayIcon created: Ok"}));
  EXPECT_TRUE(app->has_tray());
  // The daemon handle and the config are moved out of the hand-over, while commands is filled in
  // for later use.
  EXPECT_FALSE(rig.hand_over.daemon.has_value());
  EXPECT_FALSE(rig.hand_over.config.has_value());
  EXPECT_TRUE(rig.hand_over.commands.has_value()) << "the session-end hook can reach the daemon";
  EXPECT_TRUE(rig.events().empty());
  EXPECT_TRUE(app->autostart_status().is<AutostartStatus::Disabled>())
      << "a failed query counts as disabled";
}

TEST(CreateApp, OpensWithTheAutostartStateTheWindowsServicesRead) {
  struct Case {
    const char* name;
    std::optional<Result<AutostartStatus>> query;  // none: the services have no query
    bool enabled;
  } cases[] = {
      {"registered", Result<AutostartStatus>(AutostartStatus{AutostartStatus::Enabled{}}), true},
      {"query failed", Result<AutostartStatus>(make_error("denied")), false},
      {"no query", std::nullopt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CreationRig rig;
    rig.system.services = [&c](WindowContext&) {
      AppServices services;
      // The query lambda holds c by reference, which stays valid because the cases array outlives
      // each app.
      if (c.query) services.query_autostart = [&c] { return *c.query; };
      return services;
    };
    EXPECT_EQ(rig.create()->autostart_status().is<AutostartStatus::Enabled>(), c.enabled);
  }
}

TEST(CreateApp, ATrayThatCannotBeBuiltIsLoggedAndShownAsATrayWarning) {
  CreationRig rig;
  // The same text must appear in the log after "TrayIcon created: Err(" and in the warning event
  // after the tray warning prefix.
  rig.tray_error = "create tray icon: Unspecified error (os error -2147467259)";
  auto app = rig.create();
  EXPECT_EQ(rig.log, (Lines{"create_app: window handle None",
                            "TrayIcon created: Err(create tray icon: Unspecified error (os error "
                            "-2147467259))"}));
  EXPECT_FALSE(app->has_tray());
  ASSERT_FALSE(rig.events().empty());
  EXPECT_EQ(rig.events().front(),
            "TRAY! System tray initialization warning: create tray icon: Unspecified error (os "
            "error -2147467259)");
}

TEST(CreateApp, SystemHighContrastSwitchesTheSettingOnButNeverOff) {
  struct Case {
    bool configured, system, expected;
  } cases[] = {{false, false, false}, {false, true, true}, {true, false, true}, {true, true, true}};
  for (const Case& c : cases) {
    AppConfig config;
    config.a11y.high_contrast = c.configured;
    CreationRig rig(config);
    rig.high_contrast = c.system;
    EXPECT_EQ(rig.create()->config().a11y.high_contrast, c.expected)
        << c.configured << " " << c.system;
  }
}

TEST(CreateApp, StartsShownHiddenToTheTrayOrMinimisedWithoutOne) {
  struct Case {
    const char* name;
    bool start_hidden;
    bool tray;
    bool visible;
    std::vector<ViewportCommand> commands;
    Lines journal;
  } cases[] = {
      {"shown",
       false,
       true,
       true,
       {{Kind::Visible, true}, {Kind::Minimized, false}, {Kind::Focus}},
       {"show native"}},
      {"hidden to the tray", true, true, false, {{Kind::Visible, false}}, {"hide native"}},
      {"minimised without a tray",
       true,
       false,
       true,
       {{Kind::Visible, true}, {Kind::Minimized, true}},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CreationRig rig;
    rig.hand_over.launch.start_hidden = c.start_hidden;
    // Any tray error makes has_tray() false, which is what turns hiding into minimising.
    if (!c.tray) rig.tray_error = "create tray icon: no notification area";
    auto app = rig.create();
    EXPECT_EQ(app->visible(), c.visible);
    EXPECT_EQ(rig.commands(), c.commands);
    EXPECT_EQ(rig.journal, c.journal);
  }
}

TEST(CreateApp, WhatStartUpFoundIsTheFirstNotice) {
  CreationRig quiet;
  // Without an initial notice from start-up, a non-read-only app opens with no notice.
  EXPECT_FALSE(quiet.create()->notice().has_value());

  CreationRig rig;
  rig.hand_over.launch.initial_notice =
      "config.json could not be read and was kept as config.json.rejected-20261214_084129; "
      "defaults are in use.";
  auto app = rig.create();
  ASSERT_TRUE(app->notice().has_value());
  EXPECT_EQ(app->notice()->text, *rig.hand_over.launch.initial_notice);
}

TEST(CreateApp, AReadOnlyInstanceSavesNothingAndSaysSo) {
  // The other instance saved a change meanwhile: nothing this window does may put its
  // stale copy over it, neither an edit, a reset, the autostart entry nor its quit.
  CreationRig rig;
  // Read-only mode both sets the opening notice and blocks every save and autostart change.
  rig.hand_over.launch.read_only = true;
  std::vector<AppConfig> saved;
  Lines registry;
  rig.system.services = [&saved, &registry](WindowContext&) {
    AppServices services;
    services.save_config = [&saved](const AppConfig& c) {
      saved.push_back(c);
      return ok_status();
    };
    services.enable_autostart = [&registry] {
      registry.push_back("enable");
      return ok_status();
    };
    services.disable_autostart = [&registry] {
      registry.push_back("disable");
      return ok_status();
    };
    return services;
  };
  auto app = rig.create();
  ASSERT_TRUE(app->notice().has_value());
  EXPECT_EQ(app->notice()->text, "Read-only instance: settings changed here are not saved.");
  // What the Settings view would queue: were its box clickable, the edit and the Run value.
  bool queued = false;
  AppTestAccess::set_extra_panel(*app, [&queued](FrameContext& frame) {
    // std::exchange makes the panel queue its actions on the first frame only, even if more frames
    // run.
    if (std::exchange(queued, true)) return;
    frame.config.system.autostart_with_windows = !frame.config.system.autostart_with_windows;
    // Toggling the autostart flag and applying the edit queues a config save, followed by both
    // autostart directions and a reset, so every write path is tried.
    apply_config_edit(frame.config, frame.actions);
    frame.actions.push_back(UiAction::SetAutostart{frame.config.system.autostart_with_windows});
    frame.actions.push_back(UiAction::SetAutostart{!frame.config.system.autostart_with_windows});
    frame.actions.push_back(UiAction::ResetAllDefaults{});
  });
  rig.ui.frame(*app);
  ASSERT_TRUE(queued);
  // Quitting is the last save path checked; neither config saves nor autostart calls may reach the
  // services.
  app->on_exit(rig.ui.context());
  EXPECT_TRUE(saved.empty());
  EXPECT_TRUE(registry.empty());
}

}  // namespace
}  // namespace corvane

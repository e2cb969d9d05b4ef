// The queued actions of a frame, carried out after drawing: what each kind saves, sends
// and shows, and in which order.

#include <gtest/gtest.h>

#include <functional>

#include "platform/file_system.h"
#include "platform/paths.h"
#include "support/app_rig.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

using test::AppRig;
using test::AppRigOptions;
using test::Journal;

// The auto parameter makes this a template, so any command alternative can be wrapped for
// comparison with what the daemon fake records.
DaemonCommand cmd(auto value) { return DaemonCommand{value}; }

// Starts from a default-constructed AppConfig, so each case lists only the fields it changes.
AppConfig config_with(const std::function<void(AppConfig&)>& edit) {
  AppConfig c;
  edit(c);
  return c;
}

TEST(UiActionDrain, EachKindSavesSendsAndReports) {
  const AppConfig edited = config_with([](AppConfig& c) {
    c.tuning.policy = ThermalPolicy::Conservative;
    c.tuning.cpu_safe_floor_mv = -400;  // clamped on adoption
  });
  const AppConfig start = config_with([](AppConfig& c) {
    c.tuning.control_mode = ControlMode::LiveHardware;
    c.tuning.policy = ThermalPolicy::MaxCooling;
  });
  struct Case {
    const char* name;
    UiAction action;
    Journal journal;
    std::function<void(AppConfig&)> expected_config;  // from `start`
    std::optional<std::string> notice = std::nullopt;
    bool closes = false;
  } cases[] = {
      {"config changed",
       UiAction::ConfigChanged{edited},
       {"save", "send UpdateConfig"},
       [&](AppConfig& c) {
         c = edited;
         // The edited floor of −400 is clamped to −150 when adopted; the saved, held and sent
         // configs must all carry −150.
         c.tuning.cpu_safe_floor_mv = -150;
       }},
      {"set control mode",
       UiAction::Daemon{cmd(DaemonCommand::SetControlMode{ControlMode::Simulation})},
       {"save", "send SetControlMode"},
       [](AppConfig& c) { c.tuning.control_mode = ControlMode::Simulation; }},
      {"set policy",
       UiAction::Daemon{cmd(DaemonCommand::SetPolicy{ThermalPolicy::ManualOverride})},
       {"save", "send SetPolicy"},
       [](AppConfig& c) { c.tuning.policy = ThermalPolicy::ManualOverride; }},
      {"set neural",
       UiAction::Daemon{cmd(DaemonCommand::SetNeuralEnabled{true})},
       {"save", "send SetNeuralEnabled"},
       [](AppConfig& c) { c.algo.experimental_neural_enabled = true; }},
      // Kinds that mirror nothing still save.
      {"reset model",
       UiAction::Daemon{cmd(DaemonCommand::ResetLearnedModel{})},
       {"save", "send ResetLearnedModel"},
       [](AppConfig&) {}},
      {"poll interval",
       UiAction::Daemon{cmd(DaemonCommand::SetPollInterval{2000})},
       {"save", "send SetPollInterval"},
       [](AppConfig&) {}},
      {"safe stock",
       UiAction::SafeStockReset{},
       {"save", "send EmergencySafeStock"},
       [](AppConfig& c) { c.tuning.control_mode = ControlMode::Simulation; },
       "Restored Safe Stock (0 mV / 100% clocks) & switched to Simulation."},
      {"quit",
       UiAction::Quit{},
       {"save", "shutdown", "tray dropped"},
       [](AppConfig&) {},
       std::nullopt,
       true},
      {"hide", UiAction::HideToTray{}, {"hide native"}, [](AppConfig&) {}},
  };
  // Each case gets a fresh rig, so sends, saves and notices from one case cannot leak into the
  // next.
  for (const Case& c : cases) {
    AppRigOptions options;
    options.config = start;
    AppRig rig(options);
    // The first frame runs before the journal is cleared, so start-up entries stay out of the
    // comparison.
    rig.frame();
    rig.clear_journal();
    const FrameResult& r = rig.frame_with_actions({c.action});
    EXPECT_EQ(rig.journal, c.journal) << c.name;
    EXPECT_EQ(r.plan.close, c.closes) << c.name;
    AppConfig expected = start;
    c.expected_config(expected);
    EXPECT_EQ(rig.app().config(), expected) << c.name;
    // Hiding saves nothing, so the last saved config is checked only when a save happened.
    if (!rig.services.saved.empty()) {
      EXPECT_EQ(rig.services.saved.back(), expected) << c.name;
    }
    if (c.action.kind() == UiAction::Kind::Daemon) {
      ASSERT_EQ(rig.daemon.sent.size(), 1u) << c.name;
      // Daemon actions must reach the daemon unchanged, one command per action.
      EXPECT_EQ(rig.daemon.sent[0], c.action.get_if<UiAction::Daemon>()->command) << c.name;
    }
    if (c.action.kind() == UiAction::Kind::ConfigChanged) {
      // A config change is sent as UpdateConfig carrying the clamped config, not the edited one.
      EXPECT_EQ(rig.daemon.sent.at(0), cmd(DaemonCommand::UpdateConfig{expected})) << c.name;
    }
    // Notices show up only in the frame after the action, hence the extra frame before reading
    // one.
    rig.frame();
    EXPECT_EQ(rig.shown_notice(), c.notice) << c.name;
  }
}

TEST(UiActionDrain, HideToTrayHidesTheWindow) {
  AppRig rig;
  const FrameResult& r = rig.frame_with_actions({UiAction::HideToTray{}});
  EXPECT_FALSE(rig.app().visible());
  ASSERT_EQ(r.plan.window_ops.size(), 1u);
  // Hiding is a single viewport command that makes the window invisible; the app's own visible
  // flag follows it.
  EXPECT_EQ(r.plan.window_ops[0], (ViewportCommand{ViewportCommand::Kind::Visible, false}));
  EXPECT_FALSE(r.plan.close);
}

TEST(UiActionDrain, TwoConfigChangesAreAdoptedAndSentInQueueOrder) {
  AppRig rig;
  rig.frame();
  rig.clear_journal();
  const AppConfig first = config_with([](AppConfig& c) { c.algo.poll_interval_ms = 2000; });
  const AppConfig second = config_with([](AppConfig& c) { c.algo.poll_interval_ms = 3000; });
  // Both changes sit in one frame's queue; each one is saved and sent before the next is handled.
  rig.frame_with_actions({UiAction::ConfigChanged{first}, UiAction::ConfigChanged{second}});
  EXPECT_EQ(rig.journal, (Journal{"save", "send UpdateConfig", "save", "send UpdateConfig"}));
  ASSERT_EQ(rig.daemon.sent.size(), 2u);
  EXPECT_EQ(rig.daemon.sent[0], cmd(DaemonCommand::UpdateConfig{first}));
  EXPECT_EQ(rig.daemon.sent[1], cmd(DaemonCommand::UpdateConfig{second}));
  // The config held at the end is the later one.
  EXPECT_EQ(rig.app().config(), second);
}

TEST(UiActionDrain, ActionsAfterAQuitStillRunButTheirCommandsGoNowhere) {
  AppRig rig;
  rig.frame();
  rig.clear_journal();
  rig.frame_with_actions(
      {UiAction::Quit{},
       UiAction::Daemon{cmd(DaemonCommand::SetPolicy{ThermalPolicy::MaxCooling})}});
  // After the quit, the SetPolicy action still mirrors into the config and saves, but its command
  // is recorded as dropped because no daemon channel is left.
  EXPECT_EQ(rig.journal,
            (Journal{"save", "shutdown", "tray dropped", "save", "dropped SetPolicy"}));
  // The saved policy shows that the mirroring still ran after the quit.
  EXPECT_EQ(rig.services.saved.back().tuning.policy, ThermalPolicy::MaxCooling);
}

TEST(UiActionDrain, RelaunchPassesTheWindowStateAndQuitsOnSuccess) {
  struct Case {
    bool hide_first;
    bool portable;
    std::string parameters;
  } cases[] = {
      {false, false, "--wait-pid 4242"},
      {true, false, "--wait-pid 4242 --minimized"},
      {false, true, "--wait-pid 4242 --portable"},
      {true, true, "--wait-pid 4242 --minimized --portable"},
  };
  for (const Case& c : cases) {
    AppRigOptions options;
    options.portable = c.portable;
    AppRig rig(options);
    rig.frame();
    rig.clear_journal();
    // One or two relaunch actions are made; when hiding first, the front one is swapped for the
    // hide so the relaunch sees a hidden window.
    std::vector<UiAction> actions(c.hide_first ? 2 : 1, UiAction{UiAction::RelaunchElevated{}});
    if (c.hide_first) actions.front() = UiAction{UiAction::HideToTray{}};
    const FrameResult& r = rig.frame_with_actions(actions);
    Journal expected;
    if (c.hide_first) expected.push_back("hide native");
    // Process id 4242 comes from the rig. A successful relaunch saves, launches with the
    // parameters, then runs the normal quit: save, shutdown and tray removal.
    for (std::string e : {std::string("save"), "relaunch " + c.parameters, std::string("save"),
                          std::string("shutdown"), std::string("tray dropped")}) {
      expected.push_back(e);
    }
    EXPECT_EQ(rig.journal, expected) << c.parameters;
    EXPECT_TRUE(r.plan.close) << c.parameters;
  }
}

TEST(UiActionDrain, FailedRelaunchOnlyShowsTheNotice) {
  struct Case {
    std::string error;
  } cases[] = {
      {"UAC elevation was cancelled or denied by the user."},
      // Outside text is shown as it is, never read as a format string.
      {"ShellExecuteW(\"runas\") failed (code=2, win32_err=2). {} {:x} %s"},
  };
  for (const Case& c : cases) {
    AppRig rig;
    rig.frame();
    rig.clear_journal();
    // Outside error text is fed in as the relaunch result; the action must neither quit nor drop
    // the tray.
    rig.services.relaunch = make_error(c.error);
    const FrameResult& r = rig.frame_with_actions({UiAction::RelaunchElevated{}});
    EXPECT_FALSE(r.plan.close);
    EXPECT_EQ(rig.journal, (Journal{"save", "relaunch --wait-pid 4242"}));
    EXPECT_FALSE(rig.shutdown->load());
    EXPECT_TRUE(rig.app().has_tray());
    rig.frame();
    // The notice is the fixed prefix plus the error exactly as given, format markers included.
    EXPECT_EQ(rig.shown_notice(), "Admin relaunch canceled/failed: " + c.error);
  }
}

TEST(UiActionDrain, AutostartChangesReportTheirOutcome) {
  struct Case {
    bool enable;
    bool fails;
    bool query_fails;
    Journal journal;
    std::string notice;
    // config_autostart is the flag held after the action; status_enabled is what the app reports
    // once the action is done.
    bool config_autostart;
    bool status_enabled;
  } cases[] = {
      {true, false, false, {"enable autostart", "save"}, "Windows auto-start enabled.", true, true},
      {false,
       false,
       false,
       {"disable autostart", "save"},
       "Windows auto-start disabled.",
       false,
       true},
      // A query error after the change is stored as Disabled.
      {true, false, true, {"enable autostart", "save"}, "Windows auto-start enabled.", true, false},
      {true,
       true,
       false,
       {"enable autostart"},
       "Auto-start update failed: RegSetValueExW(Corvane) failed with error 5",
       false,
       false},
      {false,
       true,
       false,
       {"disable autostart"},
       "Auto-start update failed: RegSetValueExW(Corvane) failed with error 5",
       true,
       false},
  };
  for (const Case& c : cases) {
    AppRigOptions options;
    // The flag starts opposite to the request, so a successful change always flips it and a failed
    // one leaves it visibly unchanged.
    options.config.system.autostart_with_windows = !c.enable;
    AppRig rig(options);
    rig.frame();
    rig.clear_journal();
    const Status failure = make_error("RegSetValueExW(Corvane) failed with error 5");
    // Both writers fail the same way, so enable and disable cases share one failure text.
    if (c.fails) rig.services.enable_autostart = rig.services.disable_autostart = failure;
    if (c.query_fails)
      rig.services.query_autostart = make_error("RegOpenKeyExW(Run) failed with error 2");
    // A successful write is followed by a save; a failed write saves nothing and only reports the
    // error.
    rig.frame_with_actions({UiAction::SetAutostart{c.enable}});
    EXPECT_EQ(rig.journal, c.journal) << c.notice;
    EXPECT_EQ(rig.app().config().system.autostart_with_windows, c.config_autostart) << c.notice;
    // The status does not simply copy the request: the successful disable still reports enabled,
    // and a failing query reports not enabled.
    EXPECT_EQ(rig.app().autostart_status().is<AutostartStatus::Enabled>(), c.status_enabled)
        << c.notice;
    rig.frame();
    EXPECT_EQ(rig.shown_notice(), c.notice);
  }
}

// The checkbox queues the configuration change before the registry write; when the write
// fails the flag that change saved is put back.
TEST(UiActionDrain, FailedAutostartWriteRestoresTheSavedFlag) {
  for (bool enable : {true, false}) {
    AppRigOptions options;
    options.config.system.autostart_with_windows = !enable;
    AppRig rig(options);
    rig.frame();
    rig.clear_journal();
    rig.services.enable_autostart = rig.services.disable_autostart =
        make_error("RegSetValueExW(Corvane) failed with error 5");
    AppConfig toggled = rig.app().config();
    toggled.system.autostart_with_windows = enable;
    // The config change saves the new flag first; the failing registry write then must put it back
    // with a second save.
    rig.frame_with_actions({UiAction::ConfigChanged{toggled}, UiAction::SetAutostart{enable}});
    const Journal expected{"save", "send UpdateConfig",
                           enable ? "enable autostart" : "disable autostart", "save"};
    EXPECT_EQ(rig.journal, expected);
    // The held config ends with the flag the registry still has.
    EXPECT_EQ(rig.app().config().system.autostart_with_windows, !enable);
  }
}

TEST(UiActionDrain, ResetAllDefaultsKeepsAutostartAndCompletesTheFirstRun) {
  for (bool autostart : {false, true}) {
    AppRigOptions options;
    options.config.active_preset_name = "Custom";
    options.config.palette.bg = Rgb{1, 2, 3};
    options.config.system.autostart_with_windows = autostart;
    options.config.system.close_to_tray = false;
    options.config.system.ryzenadj_enabled = true;
    options.config.system.ryzenadj_path = "C:\\tools\\ryzenadj.exe";
    options.config.tuning.control_mode = ControlMode::LiveHardware;
    AppRig rig(options);
    rig.frame();
    rig.clear_journal();
    // Everything returns to the defaults except the autostart flag, which follows the registry,
    // and first_run_completed, which is set so the first-run flow does not return.
    rig.frame_with_actions({UiAction::ResetAllDefaults{}});

    AppConfig expected = AppConfig::defaults();
    expected.system.autostart_with_windows = autostart;
    expected.system.first_run_completed = true;
    EXPECT_EQ(rig.app().config(), expected);
    EXPECT_EQ(rig.app().config().active_preset_name, "ProArt Graphite");
    // One save and one UpdateConfig carry the whole reset.
    EXPECT_EQ(rig.journal, (Journal{"save", "send UpdateConfig"}));
    EXPECT_EQ(rig.daemon.sent.at(0), cmd(DaemonCommand::UpdateConfig{expected}));
    rig.frame();
    EXPECT_EQ(rig.shown_notice(), "Restored default Corvane appearance and safe tuning settings.");
  }
}

TEST(UiActionDrain, CsvExportWritesTheLiveHistory) {
  test::TempDir dir;
  struct Case {
    std::string folder;
    bool ok;
  } cases[] = {
      {join_path(dir.path(), "exports"), true},
      {join_path(join_path(dir.path(), "a-file"), "exports"),
       false},  // a file stands where a folder must be
  };
  // The file is written before the loop, so the second case's parent path is a file and the export
  // must fail.
  ASSERT_TRUE(system_file_system().write_file(join_path(dir.path(), "a-file"), "x", false));
  for (const Case& c : cases) {
    AppRigOptions options;
    // A screenshot folder puts demo data on screen while the daemon's status keeps the single real
    // sample.
    options.screenshot_dir = join_path(dir.path(), "shots");  // demo data on screen only
    AppRig rig(options);
    rig.services.export_folder = c.folder;
    TelemetrySample sample = SharedState::initial().latest;
    sample.time_label = "10:00:00";
    rig.daemon.status->write([&](SharedState& s) { s.history.push_back(sample); });
    rig.frame_with_actions({UiAction::ExportTelemetryCsv{}});
    rig.frame();
    const std::optional<std::string> notice = rig.shown_notice();
    ASSERT_TRUE(notice.has_value());
    // The stamp comes from the rig's fake clock.
    const std::string path = join_path(c.folder, "corvane_telemetry_20261213_090507.csv");
    if (c.ok) {
      EXPECT_EQ(*notice, "Exported CSV to " + path);
      Result<std::string> text = system_file_system().read_file(path);
      ASSERT_TRUE(text.ok());
      // The header and the one real sample, not the 48 demo samples shown on screen.
      EXPECT_EQ(std::count(text->begin(), text->end(), '\n'), 1);
    } else {
      EXPECT_EQ(notice->rfind("CSV export failed: ", 0), 0u) << *notice;
    }
  }
}

}  // namespace
}  // namespace corvane

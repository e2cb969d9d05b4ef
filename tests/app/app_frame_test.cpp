// One frame of the application object through real Dear ImGui frames: close handling,
// show requests, tray commands and text, repaint cadence, hidden frames, shortcuts,
// configuration adoption, the notice's lifetime, the outline and edge sizing.

#include <gtest/gtest.h>

#include "app/tray_text.h"
#include "support/app_rig.h"
#include "ui/actions/config_edit.h"
#include "ui/virtual_keys.h"

namespace corvane {
namespace {

using test::AppRig;
using test::AppRigOptions;
using test::Journal;

using namespace std::chrono_literals;

// Looks for an exact match among the viewport commands the frame queued, in any position. Matching
// includes the flag, so kShow never matches a queued hide.
bool queued(const FrameResult& r, ViewportCommand command) {
  for (const ViewportCommand& c : r.plan.window_ops) {
    if (c == command) return true;
  }
  return false;
}

const ViewportCommand kHide{ViewportCommand::Kind::Visible, false};
const ViewportCommand kShow{ViewportCommand::Kind::Visible, true};
const ViewportCommand kUnminimize{ViewportCommand::Kind::Minimized, false};
const ViewportCommand kMinimize{ViewportCommand::Kind::Minimized, true};
const ViewportCommand kFocus{ViewportCommand::Kind::Focus};

// Only the close-to-tray switch differs from a default configuration.
AppConfig with_close_to_tray(bool on) {
  AppConfig c;
  c.system.close_to_tray = on;
  return c;
}

TEST(AppFrame, CloseRequestHidesToTrayOrQuits) {
  struct Case {
    const char* name;
    bool close_to_tray;
    bool tray;
    bool closes;
    Journal journal;
  } cases[] = {
      {"to tray", true, true, false, {"hide native"}},
      {"quit", false, true, true, {"save", "shutdown", "tray dropped"}},
      // Hidden without a tray icon the process could not be reached again: it quits.
      {"no tray", true, false, true, {"save", "shutdown"}},
  };
  for (const Case& c : cases) {
    AppRigOptions options;
    options.config = with_close_to_tray(c.close_to_tray);
    options.tray = c.tray;
    AppRig rig(options);
    // A first frame settles start-up, and clearing the journal leaves only what the close itself
    // causes.
    rig.frame();
    rig.clear_journal();

    rig.ui.request_close();
    const FrameResult& r = rig.frame();
    EXPECT_EQ(r.plan.close, c.closes) << c.name;
    EXPECT_EQ(rig.journal, c.journal) << c.name;
    EXPECT_EQ(rig.shutdown->load(), c.closes) << c.name;
    // The window stays visible when the program quits, because only the keep-in-tray path hides
    // it.
    EXPECT_EQ(rig.app().visible(), c.closes) << c.name;  // hidden only when kept
    EXPECT_EQ(queued(r, kHide), !c.closes) << c.name;
    if (c.closes) {
      EXPECT_EQ(rig.daemon.shutdown_requests, 1) << c.name;
      EXPECT_FALSE(rig.app().has_tray()) << c.name;
      // Nothing was edited, so the saved configuration is the one the rig started with.
      EXPECT_EQ(rig.services.saved.back(), options.config) << c.name;
    }
  }
}

TEST(AppFrame, CloseAfterQuitIsNoLongerIntercepted) {
  AppRig rig;  // close to tray on
  rig.tray.send(TrayCommand::Quit);
  // After Quit the close flag is already set. A later close request passes straight through, with
  // no hide, save or shutdown.
  EXPECT_TRUE(rig.frame().plan.close);
  rig.clear_journal();
  rig.ui.request_close();
  const FrameResult& r = rig.frame();
  EXPECT_TRUE(r.plan.close);
  EXPECT_FALSE(queued(r, kHide));
  EXPECT_TRUE(rig.journal.empty());
  // The exit hook repeats the stop harmlessly.
  rig.app().on_exit(rig.ui.context());
  EXPECT_EQ(rig.journal, (Journal{"save", "shutdown"}));
}

TEST(AppFrame, ShowRequestsAndTrayOpenRaiseTheWindow) {
  for (bool from_tray : {false, true}) {
    AppRigOptions options;
    options.visible = false;
    AppRig rig(options);
    rig.frame();
    rig.clear_journal();
    if (from_tray) {
      rig.tray.send(TrayCommand::ShowWindow);
    } else {
      // Two show requests in one frame are not merged: each one raises the window.
      rig.show.send(ShowRequest{});
      rig.show.send(ShowRequest{});
    }
    const FrameResult& r = rig.frame();
    EXPECT_TRUE(rig.app().visible());
    const std::size_t raises = from_tray ? 1 : 2;
    EXPECT_EQ(rig.journal, Journal(raises, "show native"));
    // Each raise queues show, unminimise and focus in that order, and the frame asks for an
    // immediate repaint.
    ASSERT_EQ(r.plan.window_ops.size(), 3 * raises);
    EXPECT_EQ(r.plan.window_ops[0], kShow);
    EXPECT_EQ(r.plan.window_ops[1], kUnminimize);
    EXPECT_EQ(r.plan.window_ops[2], kFocus);
    EXPECT_EQ(r.repaint_after, 0ms);
  }
}

TEST(AppFrame, TrayPolicyCommandsAreSavedAndSentInOrder) {
  AppRig rig;
  rig.frame();
  rig.clear_journal();
  rig.tray.send(TrayCommand::SetMaxCooling);
  rig.tray.send(TrayCommand::SetConservative);
  rig.frame();
  // Each tray policy command is saved before it is sent, and the commands run in arrival order.
  // The last one, Conservative, is the policy the configuration ends with.
  EXPECT_EQ(rig.journal, (Journal{"save", "send SetPolicy", "save", "send SetPolicy"}));
  ASSERT_EQ(rig.daemon.sent.size(), 2u);
  EXPECT_EQ(rig.daemon.sent[0], DaemonCommand{DaemonCommand::SetPolicy{ThermalPolicy::MaxCooling}});
  EXPECT_EQ(rig.daemon.sent[1],
            DaemonCommand{DaemonCommand::SetPolicy{ThermalPolicy::Conservative}});
  ASSERT_EQ(rig.services.saved.size(), 2u);
  EXPECT_EQ(rig.services.saved[0].tuning.policy, ThermalPolicy::MaxCooling);
  EXPECT_EQ(rig.services.saved[1].tuning.policy, ThermalPolicy::Conservative);
  EXPECT_EQ(rig.app().config().tuning.policy, ThermalPolicy::Conservative);
}

TEST(AppFrame, TraySafeStockSwitchesToSimulationAndKeepsThePolicy) {
  AppRigOptions options;
  options.config.tuning.control_mode = ControlMode::LiveHardware;
  options.config.tuning.policy = ThermalPolicy::ManualOverride;
  AppRig rig(options);
  rig.frame();
  rig.clear_journal();
  rig.tray.send(TrayCommand::SafeStockReset);
  rig.frame();
  EXPECT_EQ(rig.journal, (Journal{"save", "send EmergencySafeStock"}));
  EXPECT_EQ(rig.app().config().tuning.control_mode, ControlMode::Simulation);
  EXPECT_EQ(rig.app().config().tuning.policy, ThermalPolicy::ManualOverride);
  // The notice appears from the frame after the one that set it.
  rig.frame();
  EXPECT_EQ(rig.shown_notice(), "Emergency Safe Stock restored (0 mV / Simulation mode).");
}

// The daemon forced Simulation on its own (a boot recovery from a baseline snapshot read
// late) and saved it: the window's configuration follows, so that no later edit of the
// window takes the mode back, and the notice says why.
TEST(AppFrame, ASimulationForcedByTheDaemonIsFollowed) {
  AppRigOptions options;
  options.config.tuning.control_mode = ControlMode::LiveHardware;
  AppRig rig(options);
  rig.frame();
  EXPECT_EQ(rig.app().config().tuning.control_mode, ControlMode::LiveHardware);
  const std::string note =
      "Detected unclean prior exit; hardware restored to stock and Simulation mode forced.";
  // The daemon side raises simulation_forced and stores the note in one write. On the next frame
  // the window's configuration turns to Simulation, and the note is shown the frame after that.
  rig.daemon.status->write([&note](SharedState& state) {
    state.hardware.boot_recovery_note = note;
    ++state.simulation_forced;
  });
  rig.frame();
  EXPECT_EQ(rig.app().config().tuning.control_mode, ControlMode::Simulation);
  rig.frame();
  EXPECT_EQ(rig.shown_notice(), note);
}

TEST(AppFrame, TrayQuitRunsTheWholeQuitSequence) {
  AppRig rig;
  rig.frame();
  rig.clear_journal();
  rig.tray.send(TrayCommand::Quit);
  EXPECT_TRUE(rig.frame().plan.close);
  EXPECT_EQ(rig.journal, (Journal{"save", "shutdown", "tray dropped"}));
  EXPECT_TRUE(rig.shutdown->load());
}

TEST(AppFrame, OtherProcessesResetToStockAndQuitLikeTheRailAndTheTray) {
  AppRigOptions options;
  options.config.tuning.control_mode = ControlMode::LiveHardware;
  options.visible = false;  // a window in the tray hears them too
  AppRig rig(options);
  rig.frame();
  rig.clear_journal();
  auto reply = std::make_shared<const std::function<void(bool)>>([](bool) {});
  // A StockReset from another process saves and resets the same way the tray does. The window
  // stays hidden throughout.
  rig.show.send(ShowRequest{ShowRequest::Kind::StockReset, reply});
  rig.frame();
  EXPECT_EQ(rig.journal, (Journal{"save", "send EmergencySafeStock"}));
  EXPECT_EQ(rig.app().config().tuning.control_mode, ControlMode::Simulation);
  EXPECT_FALSE(rig.app().visible());
  ASSERT_FALSE(rig.daemon.sent.empty());
  const auto* reset = rig.daemon.sent.back().get<DaemonCommand::EmergencySafeStock>();
  ASSERT_NE(reset, nullptr);
  EXPECT_EQ(reset->reply, reply);  // the daemon answers the asking process

  rig.clear_journal();
  // A Quit request carries no reply and runs the full quit sequence.
  rig.show.send(ShowRequest{ShowRequest::Kind::Quit, nullptr});
  EXPECT_TRUE(rig.frame().plan.close);
  EXPECT_EQ(rig.journal, (Journal{"save", "shutdown", "tray dropped"}));
  EXPECT_TRUE(rig.shutdown->load());
}

TEST(AppFrame, UnknownTrayByteDoesNothing) {
  AppRig rig;
  rig.frame();
  rig.clear_journal();
  // A TrayCommand value outside the known commands is ignored, with no save and no send.
  rig.tray.send(static_cast<TrayCommand>(5));
  rig.frame();
  EXPECT_TRUE(rig.journal.empty());
  EXPECT_TRUE(rig.daemon.sent.empty());
}

// Replaces only the latest sample in the shared status, the way the daemon would.
void publish_latest(AppRig& rig, const TelemetrySample& latest) {
  rig.daemon.status->write([&](SharedState& s) { s.latest = latest; });
}

TEST(AppFrame, TrayTextIsWrittenOnlyWhenItChanges) {
  AppRig rig;
  TelemetrySample s = SharedState::initial().latest;
  s.thermal_mode = ThermalMode::DeepUv;
  s.cpu_temp_c = 71.6f;
  s.cpu.offset_mv = -35;
  s.gpu_temp_c = 64.4f;
  s.gpu.offset_mv = -50;
  s.gpu_present = false;
  publish_latest(rig, s);
  // Two frames produce one tooltip and one status text, because the second frame's text is the
  // same and nothing is written. Temperatures are rounded to whole degrees: 71.6 becomes 72 and
  // 64.4 becomes 64.
  rig.frames(2);
  const std::string cpu_only = "Corvane [DEEP UV] — CPU 72°C (-35mV)";
  EXPECT_EQ(rig.tray_record.tooltips, std::vector<std::string>{cpu_only});
  EXPECT_EQ(rig.tray_record.status_texts, std::vector<std::string>{cpu_only});

  s.gpu_present = true;
  publish_latest(rig, s);
  rig.frame();
  const std::string with_gpu = cpu_only + " | GPU 64°C (-50mV)";
  ASSERT_EQ(rig.tray_record.tooltips.size(), 2u);
  EXPECT_EQ(rig.tray_record.tooltips[1], with_gpu);
  EXPECT_EQ(rig.tray_record.status_texts[1], with_gpu);

  // The GPU vanishing from the samples shortens the text again.
  s.gpu_present = false;
  publish_latest(rig, s);
  rig.frame();
  ASSERT_EQ(rig.tray_record.tooltips.size(), 3u);
  EXPECT_EQ(rig.tray_record.tooltips[2], cpu_only);
}

TEST(AppFrame, TrayTextIsKeptCurrentWhileHidden) {
  AppRigOptions options;
  options.visible = false;
  AppRig rig(options);
  rig.frame();
  // The first hidden frame already writes the text for the initial sample.
  EXPECT_EQ(rig.tray_record.tooltips,
            std::vector<std::string>{tray_text(SharedState::initial().latest)});
}

TEST(AppFrame, RepaintCadenceFollowsVisibility) {
  for (bool visible : {true, false}) {
    AppRigOptions options;
    options.visible = visible;
    AppRig rig(options);
    rig.settle();
    rig.frames(2);  // fonts and zoom settled
    // Visible windows repaint every 250 ms and hidden ones every 300 ms.
    EXPECT_EQ(rig.frame().repaint_after, visible ? 250ms : 300ms) << visible;
  }
}

TEST(AppFrame, HiddenFramesDrawNothingAndRunNoActions) {
  AppRigOptions options;
  options.visible = false;
  AppRig rig(options);
  int panel_frames = 0;
  rig.on_frame([&](FrameContext& f) {
    ++panel_frames;
    f.actions.emplace_back(UiAction::Quit{});
  });
  // Ctrl+Shift+R, the reset shortcut, is pressed while the window is hidden and must not act
  // either.
  rig.ui.key(vk::control, true);
  rig.ui.key(vk::shift, true);
  rig.ui.tap(vk::of_char('R'));
  rig.settle();
  // The panel callback, which would queue Quit, never runs. So there are no vertices, no journal
  // entries and no shutdown.
  EXPECT_EQ(panel_frames, 0);
  EXPECT_TRUE(rig.ui.vertices().empty());
  EXPECT_TRUE(rig.journal.empty());
  EXPECT_FALSE(rig.shutdown->load());

  // Visible again, the same frame draws.
  rig.show.send(ShowRequest{});
  // The frame after the show request draws and runs the panel callback exactly once.
  rig.frame();
  EXPECT_EQ(panel_frames, 1);
  EXPECT_FALSE(rig.ui.vertices().empty());
}

// Finds the central panel in the accessibility tree by its name. Its label is the name of the page
// shown.
const AccessNode* central_pane(App& app) {
  return app.access_tree().find(access_id_from_name("corvane_central_panel"));
}

TEST(AppFrame, CtrlDigitsChooseThePageBeforeThePanelsDraw) {
  struct Case {
    std::vector<std::uint16_t> held;
    std::uint16_t key;
    Page page;
  } cases[] = {
      {{vk::control}, vk::key_1, Page::Home},
      {{vk::control}, vk::key_2, Page::Control},
      {{vk::control}, vk::key_3, Page::Algorithm},
      {{vk::control}, vk::key_4, Page::Appearance},
      {{vk::control}, vk::key_5, Page::Settings},
      {{vk::control, vk::shift}, vk::key_1, Page::Home},
      {{}, vk::key_3, Page::Control},             // without Ctrl nothing changes
      {{vk::control}, vk::key_0, Page::Control},  // no page 0 shortcut
  };
  for (const Case& c : cases) {
    AppRig rig;
    // Start on CONTROL, so that HOME is a change too.
    rig.on_frame([](FrameContext& f) { f.page = Page::Control; });
    // settle runs frames with the callback forcing CONTROL. The callback is then removed, so only
    // the shortcut can change the page.
    rig.settle();
    rig.on_frame(nullptr);
    ASSERT_EQ(rig.app().page(), Page::Control);

    for (std::uint16_t k : c.held) rig.ui.key(k, true);
    rig.ui.key(c.key, true);
    // Frame by frame up to the one that sees the digit go down.
    for (std::size_t i = 0; i <= c.held.size(); ++i) rig.frame();
    // The central panel of that very frame already shows the page.
    ASSERT_NE(central_pane(rig.app()), nullptr);
    // The label is read after the same frame that handled the digit. So the page must be chosen
    // before the panel draws, not a frame later.
    EXPECT_EQ(central_pane(rig.app())->label, page_name(c.page)) << int(c.key);
    EXPECT_EQ(rig.app().page(), c.page) << int(c.key);
  }
}

TEST(AppFrame, CtrlShiftRQueuesOneResetPerKeyRepeat) {
  AppRig rig;
  rig.settle();
  rig.clear_journal();
  rig.ui.key(vk::control, true);
  rig.ui.key(vk::shift, true);
  rig.ui.key(vk::of_char('R'), true);
  // After three frames exactly one reset has been saved and sent, not one for every frame the keys
  // stay down.
  rig.frames(3);
  EXPECT_EQ(rig.journal, (Journal{"save", "send EmergencySafeStock"}));
  rig.frame();
  EXPECT_EQ(rig.shown_notice(),
            "Restored Safe Stock (0 mV / 100% clocks) & switched to Simulation.");

  // Held down, the key repeats (every 50 ms after 275 ms): each repeat is one reset.
  rig.clear_journal();
  rig.ui.delta_seconds = 0.1f;
  // Six frames of 0.1 s make 0.6 s of holding. With a 275 ms delay and a 50 ms repeat rate that
  // gives several repeats, and the test asks for at least three resets.
  rig.frames(6);
  const auto resets = std::count(rig.journal.begin(), rig.journal.end(), "send EmergencySafeStock");
  EXPECT_GE(resets, 3);
}

TEST(AppFrame, EditsWithoutAnActionAreSavedButNotSent) {
  AppRig rig;
  rig.frame();
  rig.clear_journal();
  bool edited = false;
  rig.on_frame([&](FrameContext& f) {
    if (edited) return;
    edited = true;
    f.config.system.close_to_tray = false;
    f.config.tuning.cpu_safe_floor_mv = -400;  // the adoption clamps it
  });
  rig.frame();
  // The edited working copy is adopted and saved once, with the floor clamped to -150. Nothing is
  // sent because no action was queued.
  EXPECT_EQ(rig.journal, (Journal{"save"}));
  EXPECT_TRUE(rig.daemon.sent.empty());
  EXPECT_FALSE(rig.app().config().system.close_to_tray);
  EXPECT_EQ(rig.app().config().tuning.cpu_safe_floor_mv, -150);
  EXPECT_EQ(rig.services.saved.back(), rig.app().config());
  // An unchanged working copy is not saved again.
  rig.frame();
  EXPECT_EQ(rig.journal.size(), 1u);
}

TEST(AppFrame, PolicyTileSavesThreeTimesAndSendsConfigThenCommand) {
  AppRig rig;
  rig.frame();
  rig.clear_journal();
  bool chosen = false;
  rig.on_frame([&](FrameContext& f) {
    if (chosen) return;
    chosen = true;
    f.config.tuning.policy = ThermalPolicy::MaxCooling;
    // apply_config_edit queues an action of its own, which saves and sends UpdateConfig before the
    // SetPolicy action saves and sends in turn. Together with the save of the edited working copy,
    // that makes three saves.
    apply_config_edit(f.config, f.actions);
    f.actions.push_back(
        UiAction::Daemon{DaemonCommand{DaemonCommand::SetPolicy{ThermalPolicy::MaxCooling}}});
  });
  rig.frame();
  EXPECT_EQ(rig.journal, (Journal{"save", "save", "send UpdateConfig", "save", "send SetPolicy"}));
  for (const AppConfig& saved : rig.services.saved)
    EXPECT_EQ(saved.tuning.policy, ThermalPolicy::MaxCooling);
}

TEST(AppFrame, NoticeIsShownForSixSeconds) {
  AppRig rig;
  rig.frame();
  rig.tray.send(TrayCommand::SafeStockReset);
  rig.frame();
  struct Step {
    std::int64_t advance_ms;
    bool shown;
  } steps[] = {{0, true}, {5900, true}, {100, false}, {10000, false}};
  for (const Step& s : steps) {
    rig.clock.advance_ms(s.advance_ms);
    rig.frame();
    EXPECT_EQ(rig.shown_notice().has_value(), s.shown) << s.advance_ms;
  }
  // It stays in the application object, only no longer shown.
  ASSERT_TRUE(rig.app().notice().has_value());
  // Expiry only hides the notice: the text stays in the application object.
  EXPECT_EQ(rig.app().notice()->text, "Emergency Safe Stock restored (0 mV / Simulation mode).");
}

// Autostart starts the program hidden in the tray (minimised when there is no tray): what
// start-up found (a config.json kept aside, say) is still read when the user first opens
// the window, minutes later, for its full 6 s.
TEST(AppFrame, AStartNoticeGetsItsSixSecondsWhenTheWindowIsFirstSeen) {
  const std::string found =
      "config.json could not be read and was kept as config.json.rejected-20261214_084129; "
      "defaults are in use.";
  for (bool tray : {true, false}) {
    SCOPED_TRACE(tray ? "hidden in the tray" : "minimised without a tray");
    AppRigOptions options;
    options.tray = tray;
    options.visible = !tray;
    AppRig rig(options);
    // Without a tray the window starts minimised instead of hidden. next_input sets the window
    // state that the next frame reads.
    rig.ui.next_input().visible = !tray;
    rig.ui.next_input().minimized = !tray;
    rig.app().set_notice(found);
    rig.frame();
    // A minute spent hidden or minimised must not use up the notice's time.
    rig.clock.advance_ms(60000);
    rig.frame();

    // The user opens it.
    if (tray) rig.show.send(ShowRequest{});
    rig.ui.next_input().visible = true;
    rig.ui.next_input().minimized = false;
    // The 6 s count from this first visible frame, so the notice is still shown at 5.9 s and gone
    // at 6.0 s.
    rig.frame();
    EXPECT_EQ(rig.shown_notice(), found);
    rig.clock.advance_ms(5900);
    rig.frame();
    EXPECT_EQ(rig.shown_notice(), found);
    rig.clock.advance_ms(100);
    rig.frame();
    EXPECT_EQ(rig.shown_notice(), std::nullopt);
  }
}

TEST(AppFrame, WindowOutlineFollowsHighContrast) {
  for (bool high_contrast : {false, true}) {
    AppRigOptions options;
    options.config.a11y.high_contrast = high_contrast;
    AppRig rig(options);
    PaintRecorder recorder;
    rig.app().set_paint_recorder(&recorder);
    rig.frame();
    const ThemePalette& p = options.config.palette;
    // High contrast draws a 1.5 px outline in the primary text colour. Otherwise the outline is 1
    // px in the border colour. Both colours are made opaque.
    const Stroke expected =
        high_contrast ? Stroke{1.5f, opaque(p.text_primary)} : Stroke{1.0f, opaque(p.border)};
    int outlines = 0;
    for (const PaintOp* op : recorder.of_kind(PaintOp::Kind::RectStroke)) {
      // The window outline is the rectangle covering the whole 1180 × 740 window, stroked inside
      // its edge with square corners. Exactly one such stroke must be painted.
      if (op->requested_rect == Rect{{0, 0}, {1180, 740}} &&
          op->placement == StrokePlacement::Inside) {
        ++outlines;
        EXPECT_EQ(op->stroke, expected) << high_contrast;
        EXPECT_EQ(op->radii, CornerRadii{});
      }
    }
    EXPECT_EQ(outlines, 1) << high_contrast;
    // Detaches the recorder so the app holds no pointer to it once it goes out of scope at the end
    // of the iteration.
    rig.app().set_paint_recorder(nullptr);
  }
}

TEST(AppFrame, EdgeBandsBeginSizingUnlessMaximised) {
  struct Case {
    float x;
    float y;
    bool maximized;
    std::optional<ResizeDirection> direction;
    ImGuiMouseCursor cursor;
  } cases[] = {
      {2, 2, false, ResizeDirection::NorthWest, ImGuiMouseCursor_ResizeNWSE},
      {1177, 600, false, ResizeDirection::East, ImGuiMouseCursor_ResizeEW},
      {600, 737, false, ResizeDirection::South, ImGuiMouseCursor_ResizeNS},
      {2, 2, true, std::nullopt, ImGuiMouseCursor_Arrow},
      {600, 400, false, std::nullopt, ImGuiMouseCursor_Arrow},
  };
  // Points 2 or 3 px from a corner or edge of the 1180 × 740 window begin a resize in that
  // direction, with the matching cursor. A maximised window begins none, and neither does a press
  // in the middle.
  for (const Case& c : cases) {
    AppRig rig;
    rig.ui.next_input().maximized = c.maximized;
    rig.settle();
    rig.ui.move_mouse(c.x, c.y);
    rig.ui.press();
    // settle after the press so that the last frame's pointer operation and cursor reflect it.
    rig.settle();
    const FrameResult& r = rig.ui.last();
    if (c.direction) {
      ASSERT_TRUE(r.plan.pointer_op.has_value()) << c.x << "," << c.y;
      EXPECT_EQ(r.plan.pointer_op->kind, ViewportCommand::Kind::BeginResize);
      EXPECT_EQ(r.plan.pointer_op->direction, *c.direction);
      EXPECT_EQ(r.cursor, c.cursor);
    } else {
      EXPECT_FALSE(r.plan.pointer_op &&
                   r.plan.pointer_op->kind == ViewportCommand::Kind::BeginResize);
      EXPECT_NE(r.cursor, ImGuiMouseCursor_ResizeNWSE);
    }
  }
}

TEST(AppFrame, PoisonedStatusGivesTheInitialSnapshot) {
  AppRig rig;
  TelemetrySample s = SharedState::initial().latest;
  s.cpu_temp_c = 91.0f;
  s.thermal_mode = ThermalMode::EmergencyCool;
  publish_latest(rig, s);
  rig.frame();
  EXPECT_EQ(rig.tray_record.tooltips.back(), tray_text(s));
  rig.daemon.status->poison();
  // After poison the frame falls back to the initial snapshot, so the tray text returns to its
  // initial form.
  rig.frame();
  EXPECT_EQ(rig.tray_record.tooltips.back(), tray_text(SharedState::initial().latest));
  // The window keeps drawing.
  EXPECT_NE(central_pane(rig.app()), nullptr);
}

TEST(AppFrame, HideToTrayWithoutTrayMinimises) {
  AppRigOptions options;
  options.tray = false;
  AppRig rig(options);
  // Without a tray icon the window is minimised instead of hidden and stays visible. Nothing is
  // saved.
  const FrameResult& r = rig.frame_with_actions({UiAction::HideToTray{}});
  EXPECT_TRUE(rig.app().visible());
  EXPECT_TRUE(queued(r, kMinimize));
  EXPECT_FALSE(queued(r, kHide));
  EXPECT_TRUE(rig.journal.empty());
}

TEST(AppFrame, SavesThatKeepFailingAreToldOnce) {
  AppRig rig;
  // Every save in this test fails with the same error.
  rig.services.save_result = make_error("rename config: Access is denied. (os error 5)");
  rig.frame_with_actions(
      {UiAction::Daemon{DaemonCommand{DaemonCommand::SetPolicy{ThermalPolicy::MaxCooling}}}});
  rig.frame();  // the notice shows from the next frame on
  EXPECT_EQ(rig.shown_notice(),
            "config.json could not be saved: rename config: Access is denied. (os error 5)");
  // The second failing save comes after the first notice has expired, and it shows no new notice.
  rig.clock.advance_ms(7000);
  rig.frame_with_actions(
      {UiAction::Daemon{DaemonCommand{DaemonCommand::SetPolicy{ThermalPolicy::Conservative}}}});
  rig.frame();
  EXPECT_EQ(rig.services.saved.size(), 2u) << "every save is still tried";
  EXPECT_EQ(rig.shown_notice(), std::nullopt) << "told once";
}

TEST(AppFrame, CloseButtonWithoutTrayQuitsAsAltF4Does) {
  AppRigOptions options;
  options.config = with_close_to_tray(true);
  options.tray = false;
  AppRig rig(options);
  // by_close marks the request as coming from the close button. With no tray it quits the same way
  // a close request does, saving and shutting down with no tray to drop.
  const FrameResult& r = rig.frame_with_actions({UiAction::HideToTray{.by_close = true}});
  EXPECT_TRUE(r.plan.close);
  EXPECT_TRUE(rig.shutdown->load());
  EXPECT_FALSE(queued(r, kMinimize));
  EXPECT_EQ(rig.journal, (Journal{"save", "shutdown"}));
}

}  // namespace
}  // namespace corvane

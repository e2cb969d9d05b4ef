// The SETTINGS page drawn headless: its texts, and what its controls change and queue.

#include <gtest/gtest.h>

#include "support/view_fixture.h"
#include "ui/virtual_keys.h"

namespace corvane {
namespace {

using test::ViewFixture;

struct SettingsFixture : ViewFixture {
  SettingsFixture() : ViewFixture(Page::Settings) {
    // Grids fit their columns to the cells of the frame before.
    draw();
    // The second frame is the first drawn with fitted columns, so every test starts from that
    // settled layout.
    draw();
  }
  // A click, and the frame after it that shows its outcome.
  void press(std::string_view label) {
    click_node(label);
    draw();
  }
};

// Wraps an UnlockSafeMode command in a UiAction::Daemon, so it can be compared with a queued
// action by ==.
UiAction daemon(DaemonCommand::UnlockSafeMode c) { return UiAction::Daemon{DaemonCommand{c}}; }

TEST(SettingsView, EveryCardFilled) {
  SettingsFixture f;
  // What the hardware controller reports without an NVIDIA GPU.
  f.snapshot.hardware.gpu_name = "No NVIDIA NVML GPU detected";
  // The snapshot change only shows once a frame is drawn from it.
  f.draw();
  for (const char* text : {"Start with Windows (minimized background daemon)",
                           "Registry status: Disabled",
                           "Minimize to System Tray on window close",
                           "Restore stock clocks/voltages on clean daemon quit",
                           "Polling interval (ms)",
                           "Boot grace delay (s)",
                           "CPU:",
                           "GPU:",
                           "NVML:",
                           "PowrProf:",
                           "Elevation:",
                           "No NVIDIA NVML GPU detected (0 MHz stock)",
                           "Loaded=false | Write=false",
                           "Standard User (Read-only powercfg)",
                           "RELAUNCH AS ADMINISTRATOR (UAC)",
                           "Enable verified ryzenadj.exe Curve Optimizer writes",
                           "Executable path:",
                           "Status: disabled (optional AMD mobile Curve Optimizer backend).",
                           "EXPORT TELEMETRY CSV",
                           "RESET ALL DEFAULTS",
                           "QUIT DAEMON & RESTORE STOCK"}) {
    // A text passes if it is painted or if it names an accessibility node.
    EXPECT_TRUE(f.text(text) || f.node(text)) << text;
  }
  // The fixture's snapshot does not set safe_mode_locked, so the recovery notice is absent and
  // merely drawing the page queues nothing.
  EXPECT_FALSE(f.node("BOOT-CANARY RECOVERY NOTICE"));
  EXPECT_TRUE(f.actions.empty());
}

TEST(SettingsView, RegistryStatusColour) {
  SettingsFixture f;
  f.autostart = AutostartStatus{AutostartStatus::BlockedByTaskManager{}};
  f.draw();
  // The BlockedByTaskManager status produces this line, painted in the palette's temp_hot colour.
  const PaintOp* line = f.text("Registry status: Blocked by Windows Task Manager");
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->fill, opaque(f.config.palette.temp_hot));
}

TEST(SettingsView, NoticeCardUnlocks) {
  SettingsFixture f;
  f.snapshot.algorithm.safe_mode_locked = true;
  f.draw();
  EXPECT_TRUE(
      f.text("Previous run experienced an unclean shutdown or consecutive hardware faults; Safe "
             "Stock is engaged."));
  // Exactly one action follows the click: the daemon command to unlock safe mode.
  f.click_node("ACKNOWLEDGE & UNLOCK SAFE MODE");
  ASSERT_EQ(f.actions.size(), 1u);
  EXPECT_EQ(f.actions[0], daemon(DaemonCommand::UnlockSafeMode{}));
}

TEST(SettingsView, AWaitingStockRestoreAloneOffersNoUnlock) {
  SettingsFixture f;
  // A pending stock-restore retry is shown, but without safe_mode_locked it offers no unlock
  // button.
  f.snapshot.hardware.stock_retry_note = "Stock restore failed: x. Next attempt in 4 s.";
  f.draw();
  EXPECT_TRUE(f.text("Stock restore failed: x. Next attempt in 4 s."));
  EXPECT_FALSE(f.node("ACKNOWLEDGE & UNLOCK SAFE MODE"));
}

TEST(SettingsView, ALockAfterADamagedWatchdogFileSaysWhy) {
  SettingsFixture f;
  f.snapshot.algorithm.safe_mode_locked = true;
  // The note explaining the lock is shown alongside the unlock button.
  f.snapshot.algorithm.safe_mode_note = "watchdog_state.json was damaged.";
  f.draw();
  EXPECT_TRUE(f.text("watchdog_state.json was damaged."));
  EXPECT_TRUE(f.node("ACKNOWLEDGE & UNLOCK SAFE MODE"));
}

TEST(SettingsView, AutostartToggleQueuesChangeThenRegistryWrite) {
  SettingsFixture f;
  // Starting from off, the click turns autostart on.
  f.config.system.autostart_with_windows = false;
  f.draw();
  f.click_node("Start with Windows (minimized background daemon)");
  // The two actions come in order: the ConfigChanged carrying the new value first, then
  // SetAutostart with true.
  ASSERT_EQ(f.actions.size(), 2u);
  const auto* change = f.actions[0].get_if<UiAction::ConfigChanged>();
  ASSERT_NE(change, nullptr);
  EXPECT_TRUE(change->config.system.autostart_with_windows);
  EXPECT_EQ(f.actions[1], UiAction(UiAction::SetAutostart{true}));
}

// A read-only instance writes no registry value: its "Start with Windows" box is greyed,
// with the reason, and a click queues nothing.
TEST(SettingsView, AReadOnlyInstanceLeavesTheAutostartEntryAlone) {
  // Both instances are checked with the same click, so the test shows that only the read-only
  // reason changes the outcome.
  for (bool read_only : {false, true}) {
    SCOPED_TRACE(read_only ? "read-only" : "holding the hardware");
    SettingsFixture f;
    if (read_only)
      f.snapshot.read_only_reason = "another Corvane instance holds the machine-wide hardware lock";
    f.draw();
    const bool before = f.config.system.autostart_with_windows;
    f.click_node("Start with Windows (minimized background daemon)");
    // Only an instance holding the hardware flips the setting and queues actions; the explanation
    // node appears only when read-only.
    EXPECT_EQ(f.config.system.autostart_with_windows != before, !read_only);
    EXPECT_EQ(f.actions.empty(), read_only);
    EXPECT_EQ(f.node("Read-only instance: the Windows autostart entry is left to the instance "
                     "that holds the hardware.") != nullptr,
              read_only);
  }
}

TEST(SettingsView, CloseToTrayWithoutATrayIconIsDisabledWithItsReason) {
  struct Case {
    bool tray;
    bool toggles;
  } cases[] = {{true, true}, {false, false}};
  for (const Case& c : cases) {
    SettingsFixture f;
    // Without a tray icon the checkbox neither toggles nor queues anything, and the reason text is
    // painted instead.
    f.tray_available = c.tray;
    f.draw();
    const bool before = f.config.system.close_to_tray;
    f.click_node("Minimize to System Tray on window close");
    EXPECT_EQ(f.config.system.close_to_tray != before, c.toggles) << c.tray;
    EXPECT_EQ(f.actions.empty(), !c.toggles) << c.tray;
    EXPECT_EQ(f.text("No tray icon could be created: closing the window quits Corvane.") != nullptr,
              !c.tray);
  }
}

TEST(SettingsView, PollSliderSnapsToHundreds) {
  SettingsFixture f;
  const AccessNode* slider = f.node("Polling interval (ms)");
  ASSERT_NE(slider, nullptr);
  // A click a little right of 650 ms lands on 600 or 700, never between.
  const float t = (650.0f - 500.0f) / 4500.0f;
  f.click({slider->bounds.min.x + t * slider->bounds.width(), slider->bounds.center_y()});
  f.draw();
  const std::uint64_t ms = f.config.algo.poll_interval_ms;
  // The stored interval is a multiple of 100.
  EXPECT_EQ(ms % 100, 0u) << ms;
  bool sent = false;
  // Among the queued actions, a SetPollInterval daemon command must carry the same snapped value.
  for (const UiAction& a : f.actions) {
    if (const auto* d = a.get_if<UiAction::Daemon>()) {
      if (const auto* poll = d->command.get<DaemonCommand::SetPollInterval>()) {
        EXPECT_EQ(poll->ms, ms);
        sent = true;
      }
    }
  }
  EXPECT_TRUE(sent);
}

TEST(SettingsView, ResetArmedSurvivesAPageSwitchAndConfirmQueues) {
  SettingsFixture f;
  f.press("RESET ALL DEFAULTS");
  EXPECT_TRUE(f.view_state.reset_armed);
  // Arming the reset queues nothing yet.
  EXPECT_TRUE(f.actions.empty());
  // A round trip through Home shows that the armed state is kept in view_state, not in the page's
  // drawing.
  f.page = Page::Home;
  f.draw();
  f.page = Page::Settings;
  f.draw();
  ASSERT_TRUE(f.node("CONFIRM RESET ALL"));
  ASSERT_TRUE(f.node("CANCEL"));
  // Confirming disarms, queues ResetAllDefaults once, and brings back the original button.
  f.press("CONFIRM RESET ALL");
  EXPECT_FALSE(f.view_state.reset_armed);
  ASSERT_EQ(f.actions.size(), 1u);
  EXPECT_EQ(f.actions[0], UiAction(UiAction::ResetAllDefaults{}));
  EXPECT_TRUE(f.node("RESET ALL DEFAULTS"));
}

TEST(SettingsView, CancelDisarmsWithoutAction) {
  SettingsFixture f;
  f.press("RESET ALL DEFAULTS");
  // Cancel disarms without queuing anything.
  f.press("CANCEL");
  EXPECT_FALSE(f.view_state.reset_armed);
  EXPECT_TRUE(f.actions.empty());
}

TEST(SettingsView, ButtonsQueueTheirActions) {
  struct Case {
    const char* label;
    UiAction action;
  } cases[] = {{"EXPORT TELEMETRY CSV", UiAction::ExportTelemetryCsv{}},
               {"QUIT DAEMON & RESTORE STOCK", UiAction::Quit{}},
               {"RELAUNCH AS ADMINISTRATOR (UAC)", UiAction::RelaunchElevated{}}};
  for (const Case& c : cases) {
    SettingsFixture f;
    f.click_node(c.label);
    ASSERT_EQ(f.actions.size(), 1u) << c.label;
    EXPECT_EQ(f.actions[0], c.action) << c.label;
  }
  // An elevated instance hides the relaunch button and paints its elevation text in
  // voltage_offset_color.
  SettingsFixture elevated;
  elevated.snapshot.hardware.elevated = true;
  elevated.draw();
  EXPECT_FALSE(elevated.node("RELAUNCH AS ADMINISTRATOR (UAC)"));
  const PaintOp* admin = elevated.text("Administrator (Elevated)");
  ASSERT_NE(admin, nullptr);
  EXPECT_EQ(admin->fill, opaque(elevated.config.palette.voltage_offset_color));
}

// Each commit saves the configuration and sends it to the daemon: the path is committed
// when the field is left, by Enter (either key) or by a click elsewhere, never per
// keystroke.
TEST(SettingsView, RyzenadjPathCommitsWhenTheFieldIsLeft) {
  enum class Leave { Enter, KeypadEnter, ClickElsewhere };
  for (const Leave leave : {Leave::Enter, Leave::KeypadEnter, Leave::ClickElsewhere}) {
    SCOPED_TRACE(static_cast<int>(leave));
    SettingsFixture f;
    // Focuses the path field before typing into it.
    f.click_node("Executable path");
    f.harness.type("C:\\r.exe");
    f.draw();
    // While the field keeps focus, typing queues no ConfigChanged and leaves the config's path
    // empty.
    for (const UiAction& a : f.actions) EXPECT_EQ(a.get_if<UiAction::ConfigChanged>(), nullptr);
    EXPECT_EQ(f.config.system.ryzenadj_path, "");
    if (leave == Leave::Enter) {
      f.tap(vk::enter);
    } else if (leave == Leave::KeypadEnter) {
      f.tap(vk::keypad_enter);
    } else {
      f.click({600.0f, 2300.0f});  // the empty panel below the cards
    }
    f.draw();
    // Leaving the field by any of the three ways commits once: a single ConfigChanged with the
    // typed path, also written to the fixture's config.
    ASSERT_EQ(f.actions.size(), 1u);
    const auto* change = f.actions[0].get_if<UiAction::ConfigChanged>();
    ASSERT_NE(change, nullptr);
    EXPECT_EQ(change->config.system.ryzenadj_path, "C:\\r.exe");
    EXPECT_EQ(f.config.system.ryzenadj_path, "C:\\r.exe");
    // The status still reads disabled, because committing the path does not tick the enable box.
    EXPECT_TRUE(f.text("Status: disabled (optional AMD mobile Curve Optimizer backend)."));
  }
}

}  // namespace
}  // namespace corvane

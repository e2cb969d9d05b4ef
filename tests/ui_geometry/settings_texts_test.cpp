/*
 * Checks the settings view's pure text builders, with no drawing involved. Each test feeds a
 * status value, a HardwareInfo or a few flags into one builder and compares the exact string, and
 * where there is one, the theme token that colours it. The recovery notice tests show how a fixed
 * sentence, a boot note, a retry note and a lock reason are joined with single spaces. The last
 * test steps settle_field_draft through several frames to show when an edited path field commits.
 */
#include <gtest/gtest.h>

#include "ui/views/settings_edits.h"
#include "ui/views/settings_texts.h"

namespace corvane {
namespace {

// Each alternative of the status variant maps to one line and one colour; the two paths carried by
// PathNeedsRefresh do not appear in the text.
TEST(SettingsTexts, RegistryStatusLineAndColour) {
  struct Case {
    AutostartStatus status;
    const char* text;
    ThemeToken token;
  } cases[] = {
      {{AutostartStatus::Enabled{}},
       "Registry status: Enabled (Active at Windows Login)",
       ThemeToken::VoltageOffsetColor},
      {{AutostartStatus::PathNeedsRefresh{"a", "b"}},
       "Registry status: Enabled (Path needs refresh)",
       ThemeToken::TempWarm},
      {{AutostartStatus::BlockedByTaskManager{}},
       "Registry status: Blocked by Windows Task Manager",
       ThemeToken::TempHot},
      {{AutostartStatus::Disabled{}}, "Registry status: Disabled", ThemeToken::TextMuted},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(registry_status_text(c.status), c.text);
    EXPECT_EQ(registry_status_token(c.status), c.token) << c.text;
  }
}

// Five rows: the processor, the graphics device, two backend rows and the privilege level. Only
// the privilege row's value and colour change with elevation, and the first row has no colour at
// all.
TEST(SettingsTexts, DiagnosticsWithoutAGpuAndElevation) {
  HardwareInfo hw;
  hw.cpu_name = "AMD Ryzen 7 7840HS";
  hw.cpu_max_mhz = 3800;
  hw.powrprof_available = true;
  auto rows = diagnostics_rows(hw);
  EXPECT_EQ(rows[0].label, "CPU:");
  EXPECT_EQ(rows[0].value, "AMD Ryzen 7 7840HS (3800 MHz nominal)");
  EXPECT_EQ(rows[1].value, "No NVIDIA NVML GPU detected (0 MHz stock)");
  EXPECT_EQ(rows[2].value, "Loaded=false | Write=false");
  EXPECT_EQ(rows[3].value, "Available=true | Write=false");
  EXPECT_EQ(rows[4].value, "Standard User (Read-only powercfg)");
  EXPECT_EQ(rows[4].color, ThemeToken::TempWarm);
  EXPECT_FALSE(rows[0].color.has_value());
  hw.elevated = true;
  rows = diagnostics_rows(hw);
  EXPECT_EQ(rows[4].value, "Administrator (Elevated)");
  EXPECT_EQ(rows[4].color, ThemeToken::VoltageOffsetColor);

  // No notice while the note is empty; a note is shown after the fixed prefix.
  EXPECT_EQ(last_hw_notice_text(hw), std::nullopt);
  hw.last_hw_note = "NVML unavailable: 100%";
  EXPECT_EQ(last_hw_notice_text(hw), "Last HW notice: NVML unavailable: 100%");
}

// The text depends on the two flags; the first pair shows the verified text and the other two
// distinguish enabled from disabled.
TEST(SettingsTexts, RyzenadjStatusAndRecoveryNotice) {
  EXPECT_EQ(ryzenadj_status_text(true, false), "Status: ryzenadj.exe verified on disk.");
  EXPECT_EQ(ryzenadj_status_text(false, true),
            "Status: enabled, awaiting valid ryzenadj.exe path.");
  EXPECT_EQ(ryzenadj_status_text(false, false),
            "Status: disabled (optional AMD mobile Curve Optimizer backend).");
  // With no boot note a default HardwareInfo gets the fixed sentence; a boot note replaces it
  // completely.
  HardwareInfo hw;
  EXPECT_EQ(canary_notice_text(hw),
            "Previous run experienced an unclean shutdown or consecutive hardware faults; Safe "
            "Stock is engaged.");
  hw.boot_recovery_note = "Recovered from an unclean exit";
  EXPECT_EQ(canary_notice_text(hw), "Recovered from an unclean exit");
}

// The retry note alone when unlocked with no boot note; after the fixed sentence when locked;
// after the boot note when there is one, each joined by one space.
TEST(SettingsTexts, RecoveryNoticeTellsOfAStockRestoreWaitingForItsNextAttempt) {
  const std::string fixed =
      "Previous run experienced an unclean shutdown or consecutive hardware faults; Safe Stock is "
      "engaged.";
  const std::string retry = "Stock restore failed: NVML unavailable. Next attempt in 8 s.";
  HardwareInfo hw;
  hw.stock_retry_note = retry;
  EXPECT_EQ(canary_notice_text(hw, /*safe_mode_locked=*/false), retry);
  EXPECT_EQ(canary_notice_text(hw, /*safe_mode_locked=*/true), fixed + " " + retry);
  hw.boot_recovery_note = "Recovered from an unclean exit.";
  EXPECT_EQ(canary_notice_text(hw, false), "Recovered from an unclean exit. " + retry);
}

// The lock reason counts only when locked: it replaces the fixed sentence, or follows the boot
// note.
TEST(SettingsTexts, RecoveryNoticeGivesTheReasonOfALockAfterADamagedFile) {
  const std::optional<std::string> why = "watchdog_state.json was damaged.";
  HardwareInfo hw;
  EXPECT_EQ(canary_notice_text(hw, true, why), *why);
  EXPECT_EQ(canary_notice_text(hw, false, why),
            "Previous run experienced an unclean shutdown or consecutive hardware faults; Safe "
            "Stock is engaged.");  // no lock: the note says nothing
  hw.boot_recovery_note = "Recovered.";
  EXPECT_EQ(canary_notice_text(hw, true, why), "Recovered. " + *why);
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

// The flag pair is read here as edited this frame and committed this frame. Editing stores the
// text in the draft; committing returns it and clears the draft, so a following quiet frame
// returns nothing and the commit happens once.
TEST(SettingsEdits, PathFieldCommitsOnlyWhenLeft) {
  std::optional<std::string> draft;
  // Not touched: nothing.
  EXPECT_EQ(settle_field_draft(draft, "C:\\old.exe", {false, false}), std::nullopt);
  // Typing keeps a draft and commits nothing.
  EXPECT_EQ(settle_field_draft(draft, "C:\\n", {true, false}), std::nullopt);
  EXPECT_EQ(draft, "C:\\n");
  EXPECT_EQ(settle_field_draft(draft, "C:\\new.exe", {true, false}), std::nullopt);
  // Enter or focus loss: committed once.
  EXPECT_EQ(settle_field_draft(draft, "C:\\new.exe", {false, true}), "C:\\new.exe");
  EXPECT_EQ(draft, std::nullopt);
  EXPECT_EQ(settle_field_draft(draft, "C:\\new.exe", {false, false}), std::nullopt);
}

}  // namespace
}  // namespace corvane

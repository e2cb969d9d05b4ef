#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ui/paint/color.h"
#include "ui/theme/contrast.h"
#include "ui/theme/contrast_audit.h"
#include "ui/theme/theme_presets.h"

namespace corvane {
namespace {

TEST(ContrastAudit, NinePairsInOrder) {
  const auto& pairs = contrast_pairs();
  EXPECT_EQ(pairs[0].label, "Primary Text / Window Bg");
  EXPECT_EQ(pairs[0].foreground, ThemeToken::TextPrimary);
  EXPECT_EQ(pairs[0].background, ThemeToken::Bg);
  EXPECT_EQ(pairs[3].label, "Muted Text / Surface");
  EXPECT_EQ(pairs[5].label, "Button Text / Button Hover");
  EXPECT_EQ(pairs[5].background, ThemeToken::ButtonHover);
  EXPECT_EQ(pairs[8].label, "Focus Ring / Surface");
  EXPECT_EQ(pairs[8].foreground, ThemeToken::FocusRing);
  for (std::size_t i = 0; i < pairs.size(); ++i)
    EXPECT_EQ(pairs[i].required, i < 6 ? 4.5f : 3.0f) << i;
}

// Grade, pass test and GRADE cell of one ratio against one requirement.
TEST(ContrastAudit, GradesPassTestAndGradeCell) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    float ratio;
    float required;
    ContrastGrade grade;
    bool passes;
    std::string_view cell;
    ThemeToken cell_color;
    std::string_view ratio_text;
  } cases[] = {
      {21.0f, 4.5f, ContrastGrade::Aaa, true, "AAA", ThemeToken::VoltageOffsetColor, "21.00:1"},
      {7.0f, 4.5f, ContrastGrade::Aaa, true, "AAA", ThemeToken::VoltageOffsetColor, "7.00:1"},
      {6.999f, 4.5f, ContrastGrade::Aa, true, "AA", ThemeToken::VoltageOffsetColor, "7.00:1"},
      {4.5f, 4.5f, ContrastGrade::Aa, true, "AA", ThemeToken::VoltageOffsetColor, "4.50:1"},
      // Within the tolerance below the requirement: passes, graded by the ratio alone.
      {4.4995f, 4.5f, ContrastGrade::AaLarge, true, "AA-LG", ThemeToken::VoltageOffsetColor,
       "4.50:1"},
      {4.4985f, 4.5f, ContrastGrade::AaLarge, false, "FAIL", ThemeToken::TempThrottle, "4.50:1"},
      {3.0f, 3.0f, ContrastGrade::AaLarge, true, "AA-LG", ThemeToken::VoltageOffsetColor, "3.00:1"},
      // Passing row whose grade is FAIL: the grade's name in the passing colour.
      {2.9995f, 3.0f, ContrastGrade::Fail, true, "FAIL", ThemeToken::VoltageOffsetColor, "3.00:1"},
      {2.998f, 3.0f, ContrastGrade::Fail, false, "FAIL", ThemeToken::TempThrottle, "3.00:1"},
      {1.0f, 3.0f, ContrastGrade::Fail, false, "FAIL", ThemeToken::TempThrottle, "1.00:1"},
      {nan, 3.0f, ContrastGrade::Fail, false, "FAIL", ThemeToken::TempThrottle, "nan:1"},
      {inf, 3.0f, ContrastGrade::Fail, false, "FAIL", ThemeToken::TempThrottle, "inf:1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.ratio << " vs " << c.required);
    EXPECT_EQ(contrast_grade(c.ratio), c.grade);
    EXPECT_EQ(contrast_passes(c.ratio, c.required), c.passes);
    ContrastAuditRow row;
    row.ratio = c.ratio;
    row.required = c.required;
    row.grade = contrast_grade(c.ratio);
    EXPECT_EQ(grade_cell(row).text, c.cell);
    EXPECT_EQ(grade_cell(row).color, c.cell_color);
    EXPECT_EQ(ratio_text(c.ratio), c.ratio_text);
  }
  EXPECT_EQ(required_text(4.5f), "4.5:1");
  EXPECT_EQ(required_text(3.0f), "3.0:1");
}

TEST(ContrastAudit, EveryPresetPassesAllNine) {
  for (const ThemePreset& preset : theme_presets()) {
    const ContrastAudit audit = audit_palette(preset.palette);
    EXPECT_EQ(contrast_fail_count(audit), 0) << preset.name;
    EXPECT_EQ(contrast_badge(contrast_fail_count(audit)), "ALL 9 PASS");
  }
  const ContrastAudit lab = audit_palette(find_preset("High-Contrast Lab")->palette);
  EXPECT_EQ(ratio_text(lab[0].ratio), "21.00:1");
  EXPECT_EQ(required_text(lab[0].required), "4.5:1");
  EXPECT_EQ(grade_cell(lab[0]).text, "AAA");
  const ContrastVerdict all_pass = contrast_verdict(0);
  EXPECT_EQ(all_pass.text, "All 9 critical foreground/background pairs meet WCAG 2.1 thresholds.");
  EXPECT_EQ(all_pass.color, ThemeToken::VoltageOffsetColor);
}

TEST(ContrastAudit, BadgeAndVerdictCountFailingRows) {
  ThemePalette p;
  p.text_muted = p.surface;  // 1.00:1
  p.focus_ring = p.surface;  // 1.00:1
  const ContrastAudit audit = audit_palette(p);
  EXPECT_EQ(contrast_fail_count(audit), 2);
  EXPECT_EQ(contrast_badge(2), "2 FAIL");
  EXPECT_EQ(contrast_verdict(2).text, "One or more pairs fall below WCAG 2.1 minimum contrast.");
  EXPECT_EQ(contrast_verdict(2).color, ThemeToken::TempHot);
  EXPECT_EQ(audit[3].grade, ContrastGrade::Fail);
  EXPECT_FALSE(audit[3].passes());
  EXPECT_TRUE(audit[0].passes());
}

// The fix's target: white below background luminance 0.45 and black from it on, unless
// that colour cannot reach the requirement against the background at all.
TEST(ContrastAutoFix, TargetColour) {
  const Rgb white{255, 255, 255};
  const Rgb black{0, 0, 0};
  const float grey7f = relative_luminance(rgb_hex(0x7F7F7F));  // about 0.212
  struct Case {
    float luminance;
    float required;
    Rgb target;
  } cases[] = {
      {0.0f, 4.5f, white},   {0.1f, 4.5f, white},
      {0.45f, 3.0f, black},                          // exactly 0.45 takes black
      {0.449f, 1.5f, white}, {0.449f, 3.0f, black},  // white gives only 2.10:1 there
      {grey7f, 4.5f, black},                         // white 4.00:1, black 5.24:1
      {grey7f, 3.0f, white},                         // white reaches 3:1 on the same grey
      {1.0f, 4.5f, black},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(contrast_fix_target(c.luminance, c.required), c.target)
        << c.luminance << " " << c.required;
  }
}

TEST(ContrastAutoFix, GreyBackgroundIsFixedTowardsBlack) {
  const Rgb bg = rgb_hex(0x7F7F7F);
  const Rgb fixed = fix_foreground(bg, bg, 4.5f);
  EXPECT_GE(contrast_ratio(fixed, bg), 4.5f);
  EXPECT_LT(fixed.r, 0x7F);
  EXPECT_NE(fixed, (Rgb{0, 0, 0}));  // a blend, not the end point
}

TEST(ContrastAutoFix, SmallestPassingBlendOnDarkAndLightBackgrounds) {
  for (const std::uint32_t bg_hex : {0x111214u, 0xE6E3DCu}) {
    const Rgb bg = rgb_hex(bg_hex);
    const Rgb fixed = fix_foreground(bg, bg, 4.5f);
    const float ratio = contrast_ratio(fixed, bg);
    EXPECT_GE(ratio, 4.5f) << std::hex << bg_hex;
    EXPECT_LT(ratio, 4.7f) << std::hex << bg_hex;  // just far enough, not white or black
    if (relative_luminance(bg) < 0.45f) {
      EXPECT_GT(fixed.r, bg.r);
    } else {
      EXPECT_LT(fixed.r, bg.r);
    }
  }
  // A pair that already passes is left alone.
  EXPECT_EQ(fix_foreground(rgb_hex(0xECEFF4), rgb_hex(0x111214), 4.5f), rgb_hex(0xECEFF4));
}

TEST(ContrastAutoFix, MovesPairsWithinTheToleranceAndRenamesToCustom) {
  AppConfig config;
  config.active_preset_name = "Tektronix Phosphor";
  config.palette.text_muted = rgb_hex(0x0A9288);      // 4.4996:1 on surface: counted as passing
  config.palette.accent_primary = rgb_hex(0x077366);  // 2.9996:1 on surface
  const ContrastAudit before = audit_palette(config.palette);
  ASSERT_NEAR(before[3].ratio, 4.4995f, 0.0003f);
  ASSERT_NEAR(before[6].ratio, 2.9995f, 0.0003f);
  EXPECT_EQ(contrast_fail_count(before), 0);

  std::vector<UiAction> actions;
  const ThemePalette original = config.palette;
  auto_fix_contrast(config, actions);
  EXPECT_NE(config.palette.text_muted, original.text_muted);
  EXPECT_NE(config.palette.accent_primary, original.accent_primary);
  EXPECT_GE(contrast_ratio(config.palette.text_muted, config.palette.surface), 4.5f);
  EXPECT_GE(contrast_ratio(config.palette.accent_primary, config.palette.surface), 3.0f);
  EXPECT_EQ(config.palette.text_primary, original.text_primary);
  EXPECT_EQ(config.active_preset_name, "Custom");
  ASSERT_EQ(actions.size(), 1u);
  ASSERT_NE(actions[0].get_if<UiAction::ConfigChanged>(), nullptr);
  EXPECT_EQ(actions[0].get_if<UiAction::ConfigChanged>()->config, config);
}

TEST(ContrastAutoFix, AllPassingStillRenamesAndQueues) {
  AppConfig config;
  const ThemePalette original = config.palette;
  std::vector<UiAction> actions;
  auto_fix_contrast(config, actions);
  EXPECT_EQ(config.palette, original);
  EXPECT_EQ(config.active_preset_name, "Custom");
  EXPECT_EQ(actions.size(), 1u);
}

TEST(ContrastAutoFix, LaterPairsMayChangeASharedForegroundWithoutRetesting) {
  // text_primary fails against a dark bg and against a light elevated surface: the fix
  // against bg lightens it, the fix against the elevated surface darkens it again, and
  // the first pair is not tested again in the same click.
  AppConfig config;
  config.palette.bg = rgb_hex(0x000000);
  config.palette.surface = rgb_hex(0x000000);
  config.palette.surface_elevated = rgb_hex(0xC0C0C0);
  config.palette.text_primary = rgb_hex(0x000000);
  std::vector<UiAction> actions;
  auto_fix_contrast(config, actions);
  const ContrastAudit after = audit_palette(config.palette);
  EXPECT_TRUE(after[2].passes());   // the last pair that moved it
  EXPECT_FALSE(after[0].passes());  // shown failing by the next frame's audit
}

}  // namespace
}  // namespace corvane

#pragma once
// The live WCAG 2.1 audit of a palette: nine fixed foreground/background pairs of tokens,
// each with its ratio, the ratio it must reach and a grade, and the automatic fix that
// moves each failing foreground towards white or black just far enough to pass.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "config/app_config.h"
#include "ui/actions/ui_action.h"
#include "ui/theme/theme_token.h"

namespace corvane {

struct ContrastPair {
  std::string_view label;
  ThemeToken foreground;
  ThemeToken background;
  float required;
};

inline constexpr std::size_t kContrastPairCount = 9;

// "Primary Text / Window Bg" ... "Focus Ring / Surface", in the audit's order.
const std::array<ContrastPair, kContrastPairCount>& contrast_pairs();

// The grade depends on the ratio alone, never on the pair's requirement.
enum class ContrastGrade : std::uint8_t {
  Fail = 0,     // below 3.0, or not a finite number
  AaLarge = 1,  // 3.0 up to 4.5
  Aa = 2,       // 4.5 up to 7.0
  Aaa = 3,      // 7.0 and above
};

ContrastGrade contrast_grade(float ratio);
std::string_view grade_name(ContrastGrade grade);  // "FAIL", "AA-LG", "AA", "AAA"

// A ratio this close below its requirement still counts as meeting it (the table shows
// two decimals, so 4.4995 reads as 4.50).
inline constexpr float kContrastPassTolerance = 0.001f;

// ratio + 0.001 >= required; a ratio that is not finite fails.
bool contrast_passes(float ratio, float required);

struct ContrastAuditRow {
  std::string_view label;
  float ratio = 1.0f;
  float required = 0.0f;
  ThemeToken foreground = ThemeToken::TextPrimary;
  ThemeToken background = ThemeToken::Bg;
  ContrastGrade grade = ContrastGrade::Fail;

  bool passes() const { return contrast_passes(ratio, required); }
};

using ContrastAudit = std::array<ContrastAuditRow, kContrastPairCount>;

ContrastAudit audit_palette(const ThemePalette& palette);
int contrast_fail_count(const ContrastAudit& audit);

// The audit card's badge: "ALL 9 PASS" or "{} FAIL".
std::string contrast_badge(int fail_count);

// The verdict line beside the auto-fix button, and the token it is drawn in.
struct ContrastVerdict {
  std::string_view text;
  ThemeToken color;
};
ContrastVerdict contrast_verdict(int fail_count);

// The GRADE cell of a row: a passing row shows its grade's name in voltage_offset_color
// (so a 2.9995 against 3.0 reads "FAIL" in that colour), a failing row "FAIL" in
// temp_throttle.
ContrastVerdict grade_cell(const ContrastAuditRow& row);

// "21.00:1" and "4.5:1".
std::string ratio_text(float ratio);
std::string required_text(float required);

// The colour a failing foreground is moved towards. White on a background darker than
// luminance 0.45, else black; but when that colour cannot reach `required` against the
// background at all (white on a mid grey), the other one, which then can.
Rgb contrast_fix_target(float background_luminance, float required);

// The foreground after the fix of one pair: unchanged when it already reaches `required`
// (no tolerance here), else the smallest blend towards the target found by 16 halvings
// that reaches it (the target itself when none does).
Rgb fix_foreground(Rgb foreground, Rgb background, float required);

// "AUTO-FIX CONTRAST": fixes the nine pairs in order on the working palette (each pair
// sees the changes of the pairs before it; earlier pairs are not tested again), names the
// palette "Custom" even when nothing changed, and queues the configuration change.
void auto_fix_contrast(AppConfig& working, std::vector<UiAction>& actions);

}  // namespace corvane

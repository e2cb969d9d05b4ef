/*
 * Audits a palette against nine fixed token pairs, turning each pair's ratio into a row with its
 * requirement and grade, and formats the badge, verdict and grade cells from those rows. The fix
 * picks white or black as the target for a failing foreground from the background's luminance,
 * then binary-searches the blend towards it. auto_fix_contrast runs that fix over every pair in
 * place on the working configuration and queues the edit.
 */
#include "ui/theme/contrast_audit.h"

#include <algorithm>
#include <cmath>

#include "core/numeric.h"
#include "core/text_format.h"
#include "ui/actions/config_edit.h"
#include "ui/theme/contrast.h"

namespace corvane {
namespace {

// Text pairs need 4.5:1; the accent, CPU and focus ring pairs need 3.0:1.
constexpr std::array<ContrastPair, kContrastPairCount> kPairs{{
    {"Primary Text / Window Bg", ThemeToken::TextPrimary, ThemeToken::Bg, 4.5f},
    {"Primary Text / Surface", ThemeToken::TextPrimary, ThemeToken::Surface, 4.5f},
    {"Primary Text / Elevated", ThemeToken::TextPrimary, ThemeToken::SurfaceElevated, 4.5f},
    {"Muted Text / Surface", ThemeToken::TextMuted, ThemeToken::Surface, 4.5f},
    {"Button Text / Button Bg", ThemeToken::ButtonText, ThemeToken::ButtonBg, 4.5f},
    {"Button Text / Button Hover", ThemeToken::ButtonText, ThemeToken::ButtonHover, 4.5f},
    {"Accent Primary / Surface", ThemeToken::AccentPrimary, ThemeToken::Surface, 3.0f},
    {"CPU Channel / Surface", ThemeToken::CpuColor, ThemeToken::Surface, 3.0f},
    {"Focus Ring / Surface", ThemeToken::FocusRing, ThemeToken::Surface, 3.0f},
}};

constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kBlack{0, 0, 0};
// At and above this background luminance the fix darkens the foreground.
constexpr float kDarkenFromLuminance = 0.45f;
// Sixteen halvings narrow the searched blend interval to 1/65536 of its starting width.
constexpr int kFixHalvings = 16;

// The same formula as contrast_ratio, but on luminances already computed, so the fix works out the
// background's luminance only once.
float ratio_of_luminances(float l1, float l2) {
  return (std::max(l1, l2) + 0.05f) / (std::min(l1, l2) + 0.05f);
}

std::uint8_t blend_channel(std::uint8_t from, std::uint8_t to, float t) {
  const float f = static_cast<float>(from);
  const float v = f + (static_cast<float>(to) - f) * t;
  // A linear blend rounded to a whole channel: from 100 to 255 at t = 0.25 gives 138.75, stored as
  // 139.
  return static_cast<std::uint8_t>(std::clamp(num::round_i32(v), 0, 255));
}

}  // namespace

const std::array<ContrastPair, kContrastPairCount>& contrast_pairs() { return kPairs; }

ContrastGrade contrast_grade(float ratio) {
  // NaN or infinity grades Fail before any comparison.
  if (!std::isfinite(ratio)) return ContrastGrade::Fail;
  if (ratio >= 7.0f) return ContrastGrade::Aaa;
  if (ratio >= 4.5f) return ContrastGrade::Aa;
  if (ratio >= 3.0f) return ContrastGrade::AaLarge;
  return ContrastGrade::Fail;
}

std::string_view grade_name(ContrastGrade grade) {
  switch (grade) {
    case ContrastGrade::Aaa: return "AAA";
    case ContrastGrade::Aa: return "AA";
    case ContrastGrade::AaLarge: return "AA-LG";
    case ContrastGrade::Fail: break;
  }
  return "FAIL";
}

bool contrast_passes(float ratio, float required) {
  return std::isfinite(ratio) && ratio + kContrastPassTolerance >= required;
}

ContrastAudit audit_palette(const ThemePalette& palette) {
  ContrastAudit audit;
  for (std::size_t i = 0; i < kContrastPairCount; ++i) {
    const ContrastPair& pair = kPairs[i];
    ContrastAuditRow& row = audit[i];
    row.label = pair.label;
    row.ratio = contrast_ratio(token_color(palette, pair.foreground),
                               token_color(palette, pair.background));
    row.required = pair.required;
    row.foreground = pair.foreground;
    row.background = pair.background;
    row.grade = contrast_grade(row.ratio);
  }
  return audit;
}

int contrast_fail_count(const ContrastAudit& audit) {
  return static_cast<int>(std::count_if(audit.begin(), audit.end(),
                                        [](const ContrastAuditRow& row) { return !row.passes(); }));
}

std::string contrast_badge(int fail_count) {
  // The nine written into the text matches kContrastPairCount; any other count reads like "3
  // FAIL".
  if (fail_count == 0) return "ALL 9 PASS";
  return format("{} FAIL", fail_count);
}

ContrastVerdict contrast_verdict(int fail_count) {
  if (fail_count > 0)
    return {"One or more pairs fall below WCAG 2.1 minimum contrast.", ThemeToken::TempHot};
  return {"All 9 critical foreground/background pairs meet WCAG 2.1 thresholds.",
          ThemeToken::VoltageOffsetColor};
}

ContrastVerdict grade_cell(const ContrastAuditRow& row) {
  // passes() judges against the pair's requirement with the tolerance, while the name comes from
  // the grade, which ignores the requirement.
  if (row.passes()) return {grade_name(row.grade), ThemeToken::VoltageOffsetColor};
  return {"FAIL", ThemeToken::TempThrottle};
}

std::string ratio_text(float ratio) { return format("{:.2f}:1", ratio); }
std::string required_text(float required) { return format("{:.1f}:1", required); }

Rgb contrast_fix_target(float background_luminance, float required) {
  const bool lighten = background_luminance < kDarkenFromLuminance;
  // The best the preferred colour can do is itself against the background: luminance 1 for white,
  // 0 for black.
  const float preferred_best = ratio_of_luminances(lighten ? 1.0f : 0.0f, background_luminance);
  if (preferred_best >= required) return lighten ? kWhite : kBlack;
  // White cannot lift a mid grey to 4.5:1 (it ends at 4.00:1 on #7F7F7F, where black
  // gives 5.24:1); one of the two always reaches any requirement up to 4.58:1.
  return lighten ? kBlack : kWhite;
}

Rgb fix_foreground(Rgb foreground, Rgb background, float required) {
  // A colour that already passes is returned as it is, so the fix never moves it.
  if (contrast_ratio(foreground, background) >= required) return foreground;
  const float lb = relative_luminance(background);
  const Rgb target = contrast_fix_target(lb, required);
  float lo = 0.0f;
  float hi = 1.0f;
  // Stays the target when no blend passes; each passing candidate replaces it and moves `hi` down,
  // each failing one moves `lo` up.
  Rgb kept = target;
  for (int step = 0; step < kFixHalvings; ++step) {
    const float t = (lo + hi) * 0.5f;
    const Rgb candidate{blend_channel(foreground.r, target.r, t),
                        blend_channel(foreground.g, target.g, t),
                        blend_channel(foreground.b, target.b, t)};
    // The search tries t = 0.5 first, then 0.25 or 0.75, and so on.
    if (ratio_of_luminances(lb, relative_luminance(candidate)) >= required) {
      kept = candidate;
      hi = t;
    } else {
      lo = t;
    }
  }
  return kept;
}

void auto_fix_contrast(AppConfig& working, std::vector<UiAction>& actions) {
  ThemePalette& palette = working.palette;
  for (const ContrastPair& pair : kPairs) {
    Rgb& fg = palette.token(static_cast<std::size_t>(pair.foreground));
    // The reference writes the fixed colour straight into the palette, so with TextPrimary in
    // three pairs, its fix against Surface starts from the colour already fixed against Bg.
    fg = fix_foreground(fg, token_color(palette, pair.background), pair.required);
  }
  working.active_preset_name = "Custom";
  apply_config_edit(working, actions);
}

}  // namespace corvane

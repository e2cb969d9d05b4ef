/*
 * Tests AppConfig::sanitize, which pulls out-of-range settings into fixed bounds and resets
 * non-finite ones to their defaults. The tests also cover apply_config_edit and the fixed
 * numbering of UiAction kinds. The parameterised Clamps suite edits a default config, sanitizes it
 * and compares it with a second default config changed only by the expected edits. Any field a
 * case does not name must therefore come through at its default. Further tests check that defaults
 * need no clamping, that a second sanitize changes nothing, and that each edit is clamped in place
 * before a copy is queued.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "config/app_config.h"
#include "ui/actions/config_edit.h"
#include "ui/actions/ui_action.h"

namespace corvane {
namespace {

// Quiet NaN and the infinities have no nearest bound, so the NotANumber cases expect each to fall
// back to the field's default rather than to a limit.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// One parameter for the Clamps suite. name is streamed into the failure message, edit changes a
// fresh config before sanitize, and expect describes the wanted result as edits to another fresh
// config.
struct ClampCase {
  const char* name;
  std::function<void(AppConfig&)> edit;
  std::function<void(AppConfig&)> expect;  // applied to a default config, gives the result
};

class Clamps : public testing::TestWithParam<ClampCase> {};

// Both configs start default-constructed and therefore equal, so only the fields the lambdas
// touch, plus whatever sanitize changes, can make them differ. A case with an empty expect asserts
// that sanitize restored every default.
TEST_P(Clamps, GiveTheExpectedConfiguration) {
  AppConfig config;
  GetParam().edit(config);
  config.sanitize();
  AppConfig expected;
  GetParam().expect(expected);
  EXPECT_EQ(config, expected) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Tuning, Clamps,
    testing::Values(ClampCase{"floor -200, manual -180: manual clamped after the floor",
                              [](AppConfig& c) {
                                // The floor is clamped to -150 first and only then bounds the
                                // manual value. Clamped against the raw -200 floor, -180 would
                                // have stayed, so the expected -150 pins this order.
                                c.tuning.cpu_safe_floor_mv = -200;
                                c.tuning.manual_cpu_uv_mv = -180;
                              },
                              [](AppConfig& c) {
                                c.tuning.cpu_safe_floor_mv = -150;
                                c.tuning.manual_cpu_uv_mv = -150;
                              }},
                    ClampCase{"manual below the floor",
                              [](AppConfig& c) { c.tuning.manual_cpu_uv_mv = -130; },
                              [](AppConfig& c) { c.tuning.manual_cpu_uv_mv = -110; }},
                    ClampCase{"positive manual offset",
                              [](AppConfig& c) {
                                // Manual undervolt offsets top out at 0, so 5 and 7 both come back
                                // as 0.
                                c.tuning.manual_cpu_uv_mv = 5;
                                c.tuning.manual_gpu_uv_mv = 7;
                              },
                              [](AppConfig& c) {
                                c.tuning.manual_cpu_uv_mv = 0;
                                c.tuning.manual_gpu_uv_mv = 0;
                              }},
                    ClampCase{"positive floor forces the manual value to 0",
                              [](AppConfig& c) {
                                // A positive floor is cut to 0. The manual value is then bounded
                                // below by that floor and above by 0, so it is forced to 0
                                // whatever its default.
                                c.tuning.cpu_safe_floor_mv = 10;
                                c.tuning.gpu_safe_floor_mv = 3;
                              },
                              [](AppConfig& c) {
                                c.tuning.cpu_safe_floor_mv = 0;
                                c.tuning.manual_cpu_uv_mv = 0;
                                c.tuning.gpu_safe_floor_mv = 0;
                                c.tuning.manual_gpu_uv_mv = 0;
                              }},
                    ClampCase{"gpu floor and manual",
                              [](AppConfig& c) {
                                // -151 is one past the -150 limit. The -1000 manual value then
                                // rises to the clamped gpu floor, -150, not to -151.
                                c.tuning.gpu_safe_floor_mv = -151;
                                c.tuning.manual_gpu_uv_mv = -1000;
                              },
                              [](AppConfig& c) {
                                c.tuning.gpu_safe_floor_mv = -150;
                                c.tuning.manual_gpu_uv_mv = -150;
                              }},
                    ClampCase{"min cap 40",
                              [](AppConfig& c) {
                                // The minimum clock cap is held to 45..100: 40 rises to 45 and 101
                                // falls to 100.
                                c.tuning.cpu_min_clock_cap_pct = 40;
                                c.tuning.gpu_min_clock_cap_pct = 101;
                              },
                              [](AppConfig& c) {
                                c.tuning.cpu_min_clock_cap_pct = 45;
                                c.tuning.gpu_min_clock_cap_pct = 100;
                                c.tuning.manual_gpu_cap_pct =
                                    100;  // pulled up to the raised cap floor
                              }},
                    ClampCase{"manual cap against a cap floor of 55",
                              [](AppConfig& c) {
                                // With the min caps at their defaults, the manual cap ends between
                                // 55 and 100: 50 rises to 55 and 120 falls to 100.
                                c.tuning.manual_cpu_cap_pct = 50;
                                c.tuning.manual_gpu_cap_pct = 120;
                              },
                              [](AppConfig& c) {
                                c.tuning.manual_cpu_cap_pct = 55;
                                c.tuning.manual_gpu_cap_pct = 100;
                              }},
                    ClampCase{"target temperatures high",
                              [](AppConfig& c) {
                                // Each device has its own target range, cpu 65..92 and gpu 60..86;
                                // this case and the next show both ends.
                                c.tuning.target_cpu_temp_c = 100;
                                c.tuning.target_gpu_temp_c = 90;
                              },
                              [](AppConfig& c) {
                                c.tuning.target_cpu_temp_c = 92;
                                c.tuning.target_gpu_temp_c = 86;
                              }},
                    ClampCase{"target temperatures low",
                              [](AppConfig& c) {
                                c.tuning.target_cpu_temp_c = 50;
                                c.tuning.target_gpu_temp_c = 55;
                              },
                              [](AppConfig& c) {
                                c.tuning.target_cpu_temp_c = 65;
                                c.tuning.target_gpu_temp_c = 60;
                              }},
                    ClampCase{"mode and policy untouched",
                              [](AppConfig& c) {
                                // Enum fields are not clamped. Setting the same non-default values
                                // on both sides checks that sanitize leaves them as they are.
                                c.tuning.control_mode = ControlMode::LiveHardware;
                                c.tuning.policy = ThermalPolicy::ManualOverride;
                              },
                              [](AppConfig& c) {
                                c.tuning.control_mode = ControlMode::LiveHardware;
                                c.tuning.policy = ThermalPolicy::ManualOverride;
                              }}));

// Each bound is shown from the side it clamps: poll interval 500..5000 ms, boot grace 5..60 s, ui
// scale 0.85..1.5. "poll 500 stays" shows that the lower limit itself is kept.
INSTANTIATE_TEST_SUITE_P(
    AppWide, Clamps,
    testing::Values(ClampCase{"poll 100", [](AppConfig& c) { c.algo.poll_interval_ms = 100; },
                              [](AppConfig& c) { c.algo.poll_interval_ms = 500; }},
                    ClampCase{"poll 500 stays", [](AppConfig& c) { c.algo.poll_interval_ms = 500; },
                              [](AppConfig& c) { c.algo.poll_interval_ms = 500; }},
                    ClampCase{"poll 6000", [](AppConfig& c) { c.algo.poll_interval_ms = 6000; },
                              [](AppConfig& c) { c.algo.poll_interval_ms = 5000; }},
                    ClampCase{"grace 0", [](AppConfig& c) { c.algo.boot_grace_seconds = 0; },
                              [](AppConfig& c) { c.algo.boot_grace_seconds = 5; }},
                    ClampCase{"grace 120", [](AppConfig& c) { c.algo.boot_grace_seconds = 120; },
                              [](AppConfig& c) { c.algo.boot_grace_seconds = 60; }},
                    ClampCase{"ui scale 2.0", [](AppConfig& c) { c.a11y.ui_scale = 2.0f; },
                              [](AppConfig& c) { c.a11y.ui_scale = 1.5f; }},
                    ClampCase{"ui scale 0.5", [](AppConfig& c) { c.a11y.ui_scale = 0.5f; },
                              [](AppConfig& c) { c.a11y.ui_scale = 0.85f; }},
                    ClampCase{"pattern",
                              [](AppConfig& c) {
                                // Each pattern field hits one side only: opacity above its top of
                                // 0.45, angle below its bottom of 15, spacing above its top of 48,
                                // and stroke width below its bottom of 0.5.
                                c.pattern.opacity = 0.6f;
                                c.pattern.angle_deg = 10;
                                c.pattern.spacing_px = 100;
                                c.pattern.stroke_width = 0.1f;
                              },
                              [](AppConfig& c) {
                                c.pattern.opacity = 0.45f;
                                c.pattern.angle_deg = 15;
                                c.pattern.spacing_px = 48;
                                c.pattern.stroke_width = 0.5f;
                              }},
                    ClampCase{"everything else passes unchanged",
                              [](AppConfig& c) {
                                // Strings keep their leading and trailing spaces, and the path is
                                // stored as typed with no check. Booleans and colors also pass
                                // through sanitize unchanged.
                                c.active_preset_name = "  odd name ";
                                c.palette.is_dark = false;
                                c.palette.bg = {1, 2, 3};
                                c.a11y.reduced_motion_override = true;
                                c.pattern.scopes.header_band = false;
                                c.system.ryzenadj_path = "  C:\\not\\validated ";
                                c.system.autostart_with_windows = false;
                              },
                              [](AppConfig& c) {
                                c.active_preset_name = "  odd name ";
                                c.palette.is_dark = false;
                                c.palette.bg = {1, 2, 3};
                                c.a11y.reduced_motion_override = true;
                                c.pattern.scopes.header_band = false;
                                c.system.ryzenadj_path = "  C:\\not\\validated ";
                                c.system.autostart_with_windows = false;
                              }}));

// A value that is not a number has no nearest bound: it takes the field's default.
INSTANTIATE_TEST_SUITE_P(
    NotANumber, Clamps,
    testing::Values(ClampCase{"NaN and infinities in the pattern and scale",
                              [](AppConfig& c) {
                                // Every field here returns to its default, so expect is empty.
                                // Angle and opacity get NaN, while spacing, stroke width and scale
                                // get infinities of either sign.
                                c.pattern.angle_deg = kNaN;
                                c.pattern.spacing_px = kInf;
                                c.pattern.stroke_width = -kInf;
                                c.pattern.opacity = kNaN;
                                c.a11y.ui_scale = kInf;
                              },
                              [](AppConfig&) {}},
                    ClampCase{"NaN and infinities in the tuning",
                              [](AppConfig& c) {
                                // NaN and both infinities reset the caps and temperature targets
                                // to their defaults rather than to the nearest bound.
                                c.tuning.cpu_min_clock_cap_pct = kNaN;
                                c.tuning.gpu_min_clock_cap_pct = -kInf;
                                c.tuning.manual_cpu_cap_pct = kInf;
                                c.tuning.manual_gpu_cap_pct = kNaN;
                                c.tuning.target_cpu_temp_c = kNaN;
                                c.tuning.target_gpu_temp_c = -kInf;
                              },
                              [](AppConfig&) {}},
                    ClampCase{"default manual cap still clamped against a raised cap floor",
                              [](AppConfig& c) {
                                // The NaN manual cap is first replaced by its default and only
                                // then clamped up to the 99 min cap, so the replacement must
                                // happen before the cross-field clamp.
                                c.tuning.cpu_min_clock_cap_pct = 99;
                                c.tuning.manual_cpu_cap_pct = kNaN;
                              },
                              [](AppConfig& c) {
                                c.tuning.cpu_min_clock_cap_pct = 99;
                                c.tuning.manual_cpu_cap_pct = 99;
                              }}));

// Ties the default constructor to AppConfig::defaults() and shows the defaults already sit inside
// every bound. The Clamps cases rely on this by building their expectations from a default config.
TEST(Sanitize, DefaultsNeedNoClamping) {
  AppConfig config;
  config.sanitize();
  EXPECT_EQ(config, AppConfig::defaults());
}

TEST(Sanitize, TwiceEqualsOnce) {
  // Covers signed zero, fractional, near-bound and huge finite values plus the non-finite ones, so
  // the second pass must find nothing left to change.
  const float odd_values[] = {-1e30f, -200.0f, -0.0f, 0.3f, 47.5f, 99.99f, 1e30f, kNaN, kInf};
  for (float v : odd_values) {
    AppConfig config;
    config.pattern.angle_deg = config.pattern.opacity = config.a11y.ui_scale = v;
    config.tuning.cpu_min_clock_cap_pct = config.tuning.manual_cpu_cap_pct = v;
    // The gpu pair gets the negated value, so each magnitude is also tried from the opposite side.
    // NaN stays NaN, while kInf becomes -kInf.
    config.tuning.gpu_min_clock_cap_pct = config.tuning.manual_gpu_cap_pct = -v;
    config.tuning.target_cpu_temp_c = config.tuning.target_gpu_temp_c = v;
    // Converting a float outside int32 range to an integer is undefined behaviour. The value is
    // therefore held to ±1e9 first, and non-finite values become 0.
    config.tuning.cpu_safe_floor_mv =
        static_cast<std::int32_t>(std::isfinite(v) ? std::clamp(v, -1e9f, 1e9f) : 0);
    // Integer extremes: the manual offsets get both ends of int32, and the poll interval gets
    // uint64 max.
    config.tuning.manual_cpu_uv_mv = std::numeric_limits<std::int32_t>::min();
    config.tuning.manual_gpu_uv_mv = std::numeric_limits<std::int32_t>::max();
    config.algo.poll_interval_ms = std::numeric_limits<std::uint64_t>::max();
    config.sanitize();
    // The copy is sanitized, so the comparison is against the first pass's result.
    AppConfig again = config;
    again.sanitize();
    EXPECT_EQ(again, config) << v;
  }
}

// apply_config_edit sanitizes the working config in place and appends one ConfigChanged action
// holding a copy of it, once per call.
TEST(ApplyConfigEdit, ClampsInPlaceAndQueuesACopyPerEdit) {
  AppConfig working;
  std::vector<UiAction> actions;
  working.algo.poll_interval_ms = 50;
  apply_config_edit(working, actions);
  EXPECT_EQ(working.algo.poll_interval_ms, 500u);  // the view draws the clamped value
  working.system.ryzenadj_path = "C:\\Tools\\ryzenadj.exe";
  apply_config_edit(working, actions);

  // Two calls yield two separate actions, not one merged action.
  ASSERT_EQ(actions.size(), 2u);
  EXPECT_EQ(actions[0].kind(), UiAction::Kind::ConfigChanged);
  const auto* first = actions[0].get_if<UiAction::ConfigChanged>();
  const auto* second = actions[1].get_if<UiAction::ConfigChanged>();
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->config.algo.poll_interval_ms, 500u);
  EXPECT_EQ(first->config.system.ryzenadj_path, "");  // as it stood after its own edit
  EXPECT_EQ(second->config, working);
  // Changing working after the call must not reach the queued action, which must own its own
  // string.
  working.system.ryzenadj_path.clear();
  EXPECT_EQ(second->config.system.ryzenadj_path, "C:\\Tools\\ryzenadj.exe");  // a deep copy
}

// Checks the numeric value of each Kind one by one, so reordering or inserting alternatives fails
// here. Daemon is checked on the enum directly, without building an action.
TEST(UiAction, KindNumbersAreFixed) {
  EXPECT_EQ(static_cast<int>(UiAction(UiAction::ConfigChanged{}).kind()), 0);
  EXPECT_EQ(static_cast<int>(UiAction::Kind::Daemon), 1);
  EXPECT_EQ(static_cast<int>(UiAction(UiAction::SafeStockReset{}).kind()), 2);
  EXPECT_EQ(static_cast<int>(UiAction(UiAction::Quit{}).kind()), 3);
  EXPECT_EQ(static_cast<int>(UiAction(UiAction::HideToTray{}).kind()), 4);
  EXPECT_EQ(static_cast<int>(UiAction(UiAction::RelaunchElevated{}).kind()), 5);
  EXPECT_EQ(static_cast<int>(UiAction(UiAction::SetAutostart{true}).kind()), 6);
  EXPECT_EQ(static_cast<int>(UiAction(UiAction::ExportTelemetryCsv{}).kind()), 7);
  EXPECT_EQ(static_cast<int>(UiAction(UiAction::ResetAllDefaults{}).kind()), 8);
  // get_if returns the payload for the matching alternative, here carrying the enabled flag, and
  // nullptr for any other alternative, as the next line checks.
  EXPECT_EQ(UiAction(UiAction::SetAutostart{false}).get_if<UiAction::SetAutostart>()->enabled,
            false);
  EXPECT_EQ(UiAction(UiAction::Quit{}).get_if<UiAction::HideToTray>(), nullptr);
}

}  // namespace
}  // namespace corvane

/*
 * Tests the mode limits derived from the CPU and GPU targets, and choose_thermal_mode, which reads
 * the filter in a DaemonState. choose_thermal_mode rewrites the state's mode, dwell time and
 * decision text and returns leads and severities. Each test builds a state with given filtered
 * temperatures through state_with_filter and passes ModeInputs holding targets, raw temperatures,
 * throttling flags and lead bonuses. A level must be held for a dwell before the mode changes,
 * except for the emergency bypasses on a raw reading, a lead or hardware throttling, which act
 * within the same call. The script test calls it repeatedly on one state to follow dwell and
 * hysteresis across cycles.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "algo/daemon_state.h"
#include "algo/thermal_modes.h"
#include "algo_test_support.h"

namespace corvane {
namespace {

using test::state_with_filter;

constexpr float kNan = std::numeric_limits<float>::quiet_NaN();

// The GPU raw temperature of 45 is far below any GPU limit. gpu_present, the throttling flags and
// the bonuses keep their defaults unless a test sets them.
ModeInputs cpu_only(float target_cpu, float raw_cpu) {
  ModeInputs in;
  in.target_cpu_temp_c = target_cpu;
  in.raw_cpu_temp_c = raw_cpu;
  in.raw_gpu_temp_c = 45.0f;
  return in;
}

TEST(ModeLimits, DerivedFromTargets) {
  struct Case {
    bool gpu;
    float target;
    float t, e, r;
  } cases[] = {
      {false, 80.0f, 80.0f, 90.0f, 84.0f},
      {false, 92.0f, 92.0f, 95.0f, 89.0f},
      {false, 50.0f, 65.0f, 75.0f, 69.0f},
      {false, kNan, 65.0f, 75.0f, 69.0f},  // no number: the lowest target, most cooling
      {true, 86.0f, 86.0f, 88.0f, 82.0f},
      {true, 76.0f, 76.0f, 85.0f, 79.0f},
      {true, 99.0f, 86.0f, 88.0f, 82.0f},
  };
  for (const Case& c : cases) {
    // In every row the relax level is 6 °C below the emergency level, so CPU target 80 gives 90
    // and 84. A CPU target of 50 is raised to 65, and a GPU target of 99 is lowered to 86.
    const ModeLimits l = c.gpu ? gpu_mode_limits(c.target) : cpu_mode_limits(c.target);
    EXPECT_EQ(l.target_c, c.t) << c.target;
    EXPECT_EQ(l.emergency_c, c.e) << c.target;
    EXPECT_EQ(l.relax_c, c.r) << c.target;
  }
}

TEST(ModeSelection, RawReadingAtTheLimitBypassesTheFilter) {
  DaemonState s = state_with_filter(70.0f, 45.0f);
  // Raw CPU 90 equals the emergency level for target 80. The mode jumps even though the filtered
  // value is only 70, the dwell restarts, and both severities are forced to 1.
  const ModeOutcome out = choose_thermal_mode(s, cpu_only(80.0f, 90.0f));
  EXPECT_EQ(s.mode, ThermalMode::EmergencyCool);
  EXPECT_EQ(s.mode_dwell_s, 0.0f);
  EXPECT_EQ(s.decision,
            "Immediate EmergencyCool bypass: temperature limit reached (CPU 90.0°C, GPU 45.0°C)");
  EXPECT_EQ(out.cpu_severity, 1.0f);
  EXPECT_EQ(out.gpu_severity, 1.0f);
}

TEST(ModeSelection, LeadBypassNeedsTwoDegreesAboveTheLimit) {
  struct Case {
    float ema;
    float bonus;
    bool bypass;
  } cases[] = {
      {87.9f, 4.0f, false}, {88.0f, 4.0f, true}, {88.0f, 10.0f, true}, {82.0f, 10.0f, false}};
  for (const Case& c : cases) {
    DaemonState s = state_with_filter(c.ema, 45.0f);
    ModeInputs in = cpu_only(80.0f, 70.0f);
    in.cpu_lead_bonus_c = c.bonus;  // 10 is used as 4
    const ModeOutcome out = choose_thermal_mode(s, in);
    // Bypass needs a lead at emergency + 2 = 92. 88 + 4 reaches it and 87.9 + 4 falls short. 82 +
    // 10 counts as 82 + 4 = 86, also short.
    EXPECT_EQ(s.mode == ThermalMode::EmergencyCool, c.bypass) << c.ema << " + " << c.bonus;
    EXPECT_EQ(out.cpu_lead_c, c.ema + 4.0f);
  }
}

TEST(ModeSelection, ThrottlingBypassTextAndGpuRules) {
  struct Case {
    bool cpu_throttling;
    bool gpu_throttling;
    bool gpu_present;
    float raw_gpu;
    const char* want;  // null: no bypass
  } cases[] = {
      {true, false, false, 45.0f,
       "Immediate EmergencyCool bypass: hardware thermal throttling active"},
      {false, true, true, 45.0f,
       "Immediate EmergencyCool bypass: hardware thermal throttling active"},
      {false, true, false, 45.0f, nullptr},  // a GPU flag without a GPU
      {false, false, false, 95.0f, nullptr},
      {false, false, true, 85.0f,
       "Immediate EmergencyCool bypass: temperature limit reached (CPU 60.0°C, GPU 85.0°C)"},
  };
  for (const Case& c : cases) {
    DaemonState s = state_with_filter(60.0f, 50.0f);
    ModeInputs in = cpu_only(80.0f, 60.0f);
    in.target_gpu_temp_c = 76.0f;  // Eg = 85
    in.cpu_throttling = c.cpu_throttling;
    in.gpu_throttling = c.gpu_throttling;
    in.gpu_present = c.gpu_present;
    // GPU throttling and the GPU raw temperature count only when a GPU is present. The 95 °C row
    // shows a reading above the GPU limit being ignored without one.
    in.raw_gpu_temp_c = c.raw_gpu;
    choose_thermal_mode(s, in);
    if (c.want) {
      EXPECT_EQ(s.mode, ThermalMode::EmergencyCool);
      EXPECT_EQ(s.decision, c.want);
    } else {
      EXPECT_EQ(s.mode, ThermalMode::CoolGlide) << s.decision;
    }
  }
}

TEST(ModeSelection, ThrottlingInEmergencyKeepsCountingTheDwell) {
  DaemonState s = state_with_filter(60.0f, 45.0f);
  s.mode = ThermalMode::EmergencyCool;
  s.mode_dwell_s = 4.0f;
  s.decision = "old";
  ModeInputs in = cpu_only(80.0f, 60.0f);
  in.cpu_throttling = true;
  // The state is already in EmergencyCool, so the throttling bypass keeps the mode and adds the
  // cycle's 1 s to the dwell instead of restarting it. It still rewrites the decision text.
  choose_thermal_mode(s, in);
  EXPECT_EQ(s.mode, ThermalMode::EmergencyCool);
  EXPECT_EQ(s.mode_dwell_s, 5.0f);
  EXPECT_EQ(s.decision, "Immediate EmergencyCool bypass: hardware thermal throttling active");
}

TEST(ModeSelection, EscalatesStraightToClampAfterTheDwell) {
  DaemonState s = state_with_filter(80.0f, 45.0f);
  s.mode_dwell_s = 2.0f;
  // Lead 80 equals the target, which is escalation level 3. The dwell reaches 3 s on this call, so
  // the mode goes from COOL GLIDE straight to THERMAL CLAMP, skipping DEEP UV, and the dwell
  // restarts at 0.
  choose_thermal_mode(s, cpu_only(80.0f, 80.0f));
  EXPECT_EQ(s.mode, ThermalMode::ThermalClamp);
  EXPECT_EQ(s.mode_dwell_s, 0.0f);
  EXPECT_EQ(s.decision, "Escalated COOL GLIDE -> THERMAL CLAMP (lead CPU 80.0°C, GPU 45.0°C)");
}

TEST(ModeSelection, HoldsWhileTheEscalationDwellRuns) {
  DaemonState s = state_with_filter(80.0f, 45.0f);
  s.mode_dwell_s = 1.0f;
  // The dwell goes from 1 to 2 s, short of the 3 s escalation needs. The mode holds, and the text
  // shows the running dwell.
  choose_thermal_mode(s, cpu_only(80.0f, 80.0f));
  EXPECT_EQ(s.mode, ThermalMode::CoolGlide);
  EXPECT_EQ(s.decision, "Holding COOL GLIDE (dwell 2.0s, lead CPU 80.0°C, GPU 45.0°C)");
}

// A scripted run: each cycle 1 s with the filtered CPU temperature given (no trend, no
// GPU, target 80: escalation at leads 66 / 74 / 80, relaxation levels at 62 / 70 / 76 / 84).
TEST(ModeSelection, DwellAndHysteresisScript) {
  struct Cycle {
    float ema;
    float raw;
    ThermalMode want;
  } script[] = {
      {75.0f, 75.0f, ThermalMode::CoolGlide},      // dwell 1: e = 2 waits
      {75.0f, 75.0f, ThermalMode::CoolGlide},      // dwell 2
      {75.0f, 75.0f, ThermalMode::DeepUv},         // dwell 3: escalate 0 -> 2
      {81.0f, 81.0f, ThermalMode::DeepUv},         // dwell 1: e = 3 waits
      {81.0f, 81.0f, ThermalMode::DeepUv},         // dwell 2
      {81.0f, 81.0f, ThermalMode::ThermalClamp},   // dwell 3
      {81.0f, 90.0f, ThermalMode::EmergencyCool},  // raw at E: bypass
      {70.0f, 70.0f, ThermalMode::EmergencyCool},  // dwell 1..5: relaxation waits 6 s
      {70.0f, 70.0f, ThermalMode::EmergencyCool}, {70.0f, 70.0f, ThermalMode::EmergencyCool},
      {70.0f, 70.0f, ThermalMode::EmergencyCool}, {70.0f, 70.0f, ThermalMode::EmergencyCool},
      {70.0f, 70.0f, ThermalMode::ThermalClamp},  // dwell 6: always to THERMAL CLAMP first
      {70.0f, 70.0f, ThermalMode::ThermalClamp},  // dwell 1..7
      {70.0f, 70.0f, ThermalMode::ThermalClamp},  {70.0f, 70.0f, ThermalMode::ThermalClamp},
      {70.0f, 70.0f, ThermalMode::ThermalClamp},  {70.0f, 70.0f, ThermalMode::ThermalClamp},
      {70.0f, 70.0f, ThermalMode::ThermalClamp},  {70.0f, 70.0f, ThermalMode::ThermalClamp},
      {70.0f, 70.0f, ThermalMode::DeepUv},  // dwell 8: to the relaxation level 2
      {77.0f, 77.0f, ThermalMode::DeepUv},  // e = 2 = m, r = 3 > m: hold
      {50.0f, 50.0f, ThermalMode::DeepUv},
  };
  DaemonState s = state_with_filter(75.0f, 45.0f);
  int i = 0;
  for (const Cycle& c : script) {
    // Only the filtered CPU value is overwritten. The slope stays 0, so each cycle's lead equals
    // the EMA given, and the levels in the script follow directly from it.
    s.filter.cpu_temp_ema_c = c.ema;
    // Raw equals the EMA except in one cycle, where raw 90 hits the emergency level while the EMA
    // is 81.
    choose_thermal_mode(s, cpu_only(80.0f, c.raw));
    EXPECT_EQ(s.mode, c.want) << "cycle " << i << ": " << s.decision;
    ++i;
  }
}

TEST(ModeSelection, RelaxationTextAndEmergencyHoldAboveRelaxLevel) {
  DaemonState s = state_with_filter(50.0f, 40.0f);
  s.mode = ThermalMode::EmergencyCool;
  s.mode_dwell_s = 5.0f;
  // The dwell of 5 becomes 6, the relaxation dwell. EMERGENCY COOL steps down to THERMAL CLAMP
  // first, whatever lower level the 50 °C EMA would allow.
  choose_thermal_mode(s, cpu_only(80.0f, 50.0f));
  EXPECT_EQ(s.mode, ThermalMode::ThermalClamp);
  EXPECT_EQ(s.decision,
            "Relaxed EMERGENCY COOL -> THERMAL CLAMP after hysteresis + dwell (EMA CPU 50.0°C, GPU "
            "40.0°C)");

  DaemonState hot = state_with_filter(84.0f, 40.0f);  // at Rc: relaxation level 4
  hot.mode = ThermalMode::EmergencyCool;
  hot.mode_dwell_s = 30.0f;
  // EMA 84 is the CPU relax level, so no relaxation is allowed however long the dwell. The dwell
  // keeps counting, from 30 to 31 s.
  choose_thermal_mode(hot, cpu_only(80.0f, 84.0f));
  EXPECT_EQ(hot.mode, ThermalMode::EmergencyCool);
  EXPECT_EQ(hot.decision.rfind("Holding EMERGENCY COOL (dwell 31.0s", 0), 0u) << hot.decision;
}

TEST(ModeSelection, TrendAndGpuRaiseTheLead) {
  DaemonState s = state_with_filter(70.0f, 70.0f);
  s.filter.cpu_slope_c_per_s = 5.0f;  // 3 x 5 = 15, held at 8
  s.filter.gpu_slope_c_per_s = -2.0f;
  ModeInputs in = cpu_only(80.0f, 70.0f);
  in.gpu_present = true;
  in.target_gpu_temp_c = 76.0f;
  in.gpu_lead_bonus_c = -3.0f;  // negative bonuses count as 0
  // The CPU lead is 70 + min(3 × 5, 8) = 78. The falling GPU adds nothing and its negative bonus
  // counts as 0, so the GPU lead stays 70. Both leads are at or under their targets, so both
  // severities are 0.
  const ModeOutcome out = choose_thermal_mode(s, in);
  EXPECT_EQ(out.cpu_lead_c, 78.0f);
  EXPECT_EQ(out.gpu_lead_c, 70.0f);
  EXPECT_EQ(out.cpu_severity, 0.0f);
  EXPECT_EQ(out.gpu_severity, 0.0f);
}

TEST(ModeSelection, Severities) {
  // Target CPU 80 (E 90), GPU 76 (E 85).
  struct Case {
    float cpu_ema;
    float gpu_ema;
    bool gpu;
    float cpu_want;
    float gpu_want;
  } cases[] = {
      {85.0f, 80.5f, true, 0.5f, 0.5f},
      {80.0f, 70.0f, true, 0.0f, 0.0f},
      {85.0f, 80.5f, false, 0.5f, 0.0f},  // without a GPU its severity is 0
      {70.0f, 87.0f, true, 1.0f, 1.0f},   // GPU lead at Eg + 2: bypass, both 1
  };
  for (const Case& c : cases) {
    DaemonState s = state_with_filter(c.cpu_ema, c.gpu_ema);
    ModeInputs in = cpu_only(80.0f, 60.0f);
    in.gpu_present = c.gpu;
    in.target_gpu_temp_c = 76.0f;
    in.raw_gpu_temp_c = 60.0f;
    // Severity is the lead's position between target and emergency level. For the CPU that is (85
    // - 80) / (90 - 80) = 0.5, and for the GPU (80.5 - 76) / (85 - 76) = 0.5.
    const ModeOutcome out = choose_thermal_mode(s, in);
    EXPECT_FLOAT_EQ(out.cpu_severity, c.cpu_want) << c.cpu_ema;
    EXPECT_FLOAT_EQ(out.gpu_severity, c.gpu_want) << c.gpu_ema;
  }
}

}  // namespace
}  // namespace corvane

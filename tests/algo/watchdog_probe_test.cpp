/*
 * Tests the per-domain undervolt watchdog. probe_step is called once per cycle with a record, the
 * wanted offset, the configured floor, the load, the step time and a live flag. It returns the
 * offset to apply and a flag. It moves the record through starting a trial 5 mV below the verified
 * offset, timing that trial, and promoting it once enough wall, loaded and low-load time has
 * passed. unlock_domain, probe_progress and compose_status_decision read or reset the record's
 * fault count, lock, dirty-boot flag and last reason. The tests check that offsets stay between
 * the floor in force and 0 for any inputs, including damaged record values.
 */
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

#include "algo/watchdog_probe.h"
#include "algo_test_support.h"

namespace corvane {
namespace {

constexpr float kNan = std::numeric_limits<float>::quiet_NaN();

// Starts from a fresh CPU record, so the floor passes through fresh's clamping. It then sets the
// verified and pending offsets directly.
DomainWatchdogState record(std::int32_t verified, std::int32_t floor,
                           std::optional<std::int32_t> pending = std::nullopt) {
  DomainWatchdogState d = DomainWatchdogState::fresh("CPU", floor);
  d.verified_stable_mv = verified;
  d.pending_mv = pending;
  return d;
}

TEST(DomainWatchdogState, FreshRecord) {
  const DomainWatchdogState d = DomainWatchdogState::fresh("GPU", -200);
  EXPECT_EQ(d.domain_name, "GPU");
  EXPECT_EQ(d.verified_stable_mv, 0);
  EXPECT_FALSE(d.pending_mv.has_value());
  // fresh holds the floor to -150..0, so -200 becomes -150 and +10 becomes 0.
  EXPECT_EQ(d.safe_floor_mv, -150);
  EXPECT_EQ(d.consecutive_faults, 0u);
  EXPECT_FALSE(d.safe_mode_locked);
  EXPECT_FALSE(d.dirty_boot_flag);
  EXPECT_EQ(d.last_reason, CanaryReason{});
  EXPECT_EQ(DomainWatchdogState::fresh("CPU", 10).safe_floor_mv, 0);
}

TEST(CanaryReason, TagsAndNames) {
  const CanaryReason reasons[] = {
      {CanaryReason::None{}},
      {CanaryReason::ProbeStarted{-5}},
      {CanaryReason::Validated{-5}},
      {CanaryReason::ThermalOrStabilityFault{-10}},
      {CanaryReason::DirtyBootRecovery{-20, -20}},
      {CanaryReason::SafeModeLocked{3}},
      {CanaryReason::UnlockedByUser{}},
  };
  const char* names[] = {"None",
                         "ProbeStarted",
                         "Validated",
                         "ThermalOrStabilityFault",
                         "DirtyBootRecovery",
                         "SafeModeLocked",
                         "UnlockedByUser"};
  for (std::size_t i = 0; i < 7; ++i) {
    // tag() numbers the alternatives in declaration order, from 0 for None to 6 for
    // UnlockedByUser.
    EXPECT_EQ(reasons[i].tag(), i);
    EXPECT_EQ(variant_name(reasons[i]), names[i]);
  }
}

TEST(ProbeStep, StartsProbes) {
  struct Case {
    std::int32_t verified;
    std::int32_t record_floor;
    std::int32_t tuning_floor;
    std::int32_t wanted;
    std::int32_t want_target;
  } cases[] = {
      {0, -80, -80, -30, -5},
      {0, -80, -80, -3, -3},        // a wanted offset within 5 mV is itself the target
      {-20, -22, -110, -100, -22},  // the floor wins over the 5 mV step
      {-20, -80, -21, -100, -21},   // the configured floor too
      {-40, -80, -80, -300, -45},
  };
  for (const Case& c : cases) {
    DomainWatchdogState d = record(c.verified, c.record_floor);
    // The trial target is the highest, or closest to 0, of four values: verified - 5, the wanted
    // offset, the record floor and the configured floor. For example, verified -20 with a record
    // floor of -22 gives -22 instead of -25.
    const ProbeResult r = probe_step(d, c.wanted, c.tuning_floor, 50.0f, 1.0f, false);
    EXPECT_EQ(r, (ProbeResult{c.want_target, true})) << c.wanted;
    EXPECT_EQ(d.pending_mv, c.want_target);
    EXPECT_EQ(d.last_reason, (CanaryReason{CanaryReason::ProbeStarted{c.want_target}}));
    EXPECT_EQ(d.probe_wall_s, 0.0f);  // the starting cycle's time is not counted
    EXPECT_FALSE(d.dirty_boot_flag);
  }
}

TEST(ProbeStep, ProbeBegunLiveMarksTheRecordDirty) {
  DomainWatchdogState d = record(0, -80);
  probe_step(d, -30, -80, 50.0f, 1.0f, true);
  EXPECT_TRUE(d.dirty_boot_flag);
}

TEST(ProbeStep, NoProbeWhenTheWantedOffsetIsVerified) {
  DomainWatchdogState d = record(-40, -80);
  d.last_reason = CanaryReason{CanaryReason::ThermalOrStabilityFault{-40}};
  // A wanted offset at or above the verified one is returned as it is, with the flag false. Both 0
  // and -40 leave the verified -40 and the stored reason untouched.
  EXPECT_EQ(probe_step(d, 0, -80, 50.0f, 1.0f, true), (ProbeResult{0, false}));
  EXPECT_EQ(probe_step(d, -40, -80, 50.0f, 1.0f, true), (ProbeResult{-40, false}));
  EXPECT_EQ(d.verified_stable_mv, -40);
  EXPECT_FALSE(d.pending_mv.has_value());
  // A reason read from the file stays until a later decision replaces it.
  EXPECT_EQ(d.last_reason, (CanaryReason{CanaryReason::ThermalOrStabilityFault{-40}}));
}

TEST(ProbeStep, ShallowerWantCancelsARunningProbe) {
  DomainWatchdogState d = record(-20, -80, -25);
  d.probe_wall_s = 40.0f;
  d.dirty_boot_flag = true;
  // Wanting -10 while -25 is on trial cancels the trial, clears its clocks and the dirty flag, and
  // returns -10 at once. The verified -20 stays.
  EXPECT_EQ(probe_step(d, -10, -80, 50.0f, 1.0f, true), (ProbeResult{-10, true}));
  EXPECT_FALSE(d.pending_mv.has_value());
  EXPECT_EQ(d.probe_wall_s, 0.0f);
  EXPECT_FALSE(d.dirty_boot_flag);
  EXPECT_EQ(d.verified_stable_mv, -20);
}

TEST(ProbeStep, RaisedFloorDropsOrCancelsTheProbe) {
  DomainWatchdogState below = record(-10, -80, -15);
  // A configured floor of -12 lies above the -15 trial. The trial is dropped and the floor itself
  // is returned.
  EXPECT_EQ(probe_step(below, -30, -12, 50.0f, 1.0f, false), (ProbeResult{-12, true}));
  EXPECT_FALSE(below.pending_mv.has_value());

  DomainWatchdogState at = record(-10, -80, -15);
  EXPECT_EQ(probe_step(at, -30, -10, 50.0f, 1.0f, false), (ProbeResult{-10, true}));
  EXPECT_FALSE(at.pending_mv.has_value());
}

TEST(ProbeStep, ConfiguredFloorOutOfRange) {
  DomainWatchdogState positive = record(0, -80);
  // A positive configured floor yields 0 with no probe. A floor already at -150 lets nothing go
  // deeper.
  EXPECT_EQ(probe_step(positive, -30, 10, 50.0f, 1.0f, false), (ProbeResult{0, false}));
  DomainWatchdogState deep = record(-150, -150);
  EXPECT_EQ(probe_step(deep, -200, -200, 50.0f, 1.0f, false), (ProbeResult{-150, false}));
}

TEST(ProbeStep, RecordValuesOutOfRangeAreHeldToTheFloor) {
  DomainWatchdogState d = record(-120, -80);
  d.safe_floor_mv = -300;  // as a damaged file could hold it
  // The damaged floor of -300 is put back to -150. The verified -120, which is below the
  // configured floor of -80, is raised to -80.
  EXPECT_EQ(probe_step(d, -130, -80, 50.0f, 1.0f, false), (ProbeResult{-80, false}));
  EXPECT_EQ(d.safe_floor_mv, -150);
  EXPECT_EQ(d.verified_stable_mv, -80);
}

TEST(ProbeStep, LockedRecordStaysAtStock) {
  DomainWatchdogState d = record(0, -80, -5);
  d.safe_mode_locked = true;
  d.consecutive_faults = 3;
  d.probe_loaded_s = 12.0f;
  d.dirty_boot_flag = true;
  d.last_reason = CanaryReason{CanaryReason::SafeModeLocked{3}};
  // A locked record returns 0 and drops the trial, its loaded time and the dirty flag, but keeps
  // the lock reason. Progress reads 0 while the record is locked.
  EXPECT_EQ(probe_step(d, -60, -110, 80.0f, 1.0f, true), (ProbeResult{0, false}));
  EXPECT_FALSE(d.pending_mv.has_value());
  EXPECT_EQ(d.probe_loaded_s, 0.0f);
  EXPECT_FALSE(d.dirty_boot_flag);
  EXPECT_EQ(d.last_reason, (CanaryReason{CanaryReason::SafeModeLocked{3}}));
  EXPECT_EQ(probe_progress(d), 0.0f);
}

TEST(ProbeStep, DamagedPositiveTrialIsNeverReturned) {
  DomainWatchdogState d = record(-10, -80, 20);
  // A positive trial of +20 is dropped and the verified -10 is returned.
  EXPECT_EQ(probe_step(d, -30, -80, 50.0f, 1.0f, false), (ProbeResult{-10, true}));
  EXPECT_FALSE(d.pending_mv.has_value());
}

TEST(ProbeStep, StepTimeAndLoadAccounting) {
  struct Case {
    float dt;
    float load;
    float want_loaded;
    float want_low;
  } cases[] = {
      {7.0f, 50.0f, 5.0f, 0.0f},                             // 7 s counts as 5
      {kNan, 50.0f, 0.0f, 0.0f},                             // not a number counts as 0
      {-2.0f, 50.0f, 0.0f, 0.0f}, {1.0f, kNan, 0.0f, 1.0f},  // unknown load is low load
      {1.0f, 35.0f, 1.0f, 0.0f},                             // 35 % is loaded
      {1.0f, 34.9f, 0.0f, 1.0f},  {1.0f, 250.0f, 1.0f, 0.0f},
  };
  for (const Case& c : cases) {
    DomainWatchdogState d = record(-20, -80, -25);
    // The step time is held to 0..5 s, and not-a-number or negative steps count as 0. A step
    // counts as loaded at 35 % load or more and as low load otherwise, with a not-a-number load
    // counted as low. Wall time is the sum of the two.
    EXPECT_EQ(probe_step(d, -40, -80, c.load, c.dt, false), (ProbeResult{-25, false}));
    EXPECT_EQ(d.probe_loaded_s, c.want_loaded) << c.dt << " " << c.load;
    EXPECT_EQ(d.probe_low_load_s, c.want_low) << c.dt << " " << c.load;
    EXPECT_EQ(d.probe_wall_s, c.want_loaded + c.want_low);
  }
}

TEST(ProbeStep, RunningProbeKeepsItsOffsetWhateverIsWanted) {
  DomainWatchdogState d = record(-20, -80, -25);
  // While a trial runs, its offset is returned unchanged for any wanted offset below the verified
  // one. This includes -22, which lies between the verified -20 and the trial -25.
  EXPECT_EQ(probe_step(d, -22, -80, 50.0f, 1.0f, false), (ProbeResult{-25, false}));
  EXPECT_EQ(probe_step(d, -100, -80, 50.0f, 1.0f, false), (ProbeResult{-25, false}));
}

TEST(ProbeStep, PromotionNeedsWallLoadedAndLowLoadTime) {
  DomainWatchdogState d = record(-20, -80);
  d.consecutive_faults = 2;
  // The first call starts -25 without counting its second, so the 90 cycles below give 90 s of
  // wall time: 85 s loaded and 5 s at low load.
  ASSERT_EQ(probe_step(d, -60, -80, 50.0f, 1.0f, true).offset_mv, -25);
  ASSERT_TRUE(d.dirty_boot_flag);
  for (int i = 0; i < 85; ++i)
    ASSERT_EQ(probe_step(d, -60, -80, 50.0f, 1.0f, true), (ProbeResult{-25, false}));
  for (int i = 0; i < 5; ++i)
    ASSERT_EQ(probe_step(d, -60, -80, 10.0f, 1.0f, true), (ProbeResult{-25, false}));
  // 90 s on trial, 85 loaded, 5 at low load: not yet.
  EXPECT_EQ(d.probe_wall_s, 90.0f);
  // Progress takes the smallest of the wall, loaded and low-load shares, which is 0.5 here.
  EXPECT_FLOAT_EQ(probe_progress(d), 0.5f);
  for (int i = 0; i < 4; ++i)
    ASSERT_EQ(probe_step(d, -60, -80, 10.0f, 1.0f, true), (ProbeResult{-25, false}));
  // The fifth further low-load cycle comes at 95 s wall, 85 s loaded and 10 s low load. It
  // promotes -25 to verified, resets the faults, clocks and dirty flag, and records Validated.
  EXPECT_EQ(probe_step(d, -60, -80, 10.0f, 1.0f, true), (ProbeResult{-25, true}));
  EXPECT_EQ(d.verified_stable_mv, -25);
  EXPECT_FALSE(d.pending_mv.has_value());
  EXPECT_FALSE(d.dirty_boot_flag);
  EXPECT_EQ(d.consecutive_faults, 0u);
  EXPECT_EQ(d.probe_wall_s, 0.0f);
  EXPECT_EQ(d.last_reason, (CanaryReason{CanaryReason::Validated{-25}}));
  EXPECT_EQ(probe_progress(d), 1.0f);
  // The next cycle starts the next 5 mV step.
  EXPECT_EQ(probe_step(d, -60, -80, 10.0f, 1.0f, true), (ProbeResult{-30, true}));
}

TEST(ProbeProgress, SmallestShare) {
  DomainWatchdogState d = record(-20, -80, -25);
  d.probe_wall_s = 45.0f;
  d.probe_loaded_s = 30.0f;
  d.probe_low_load_s = 2.0f;
  // With 45 s wall, 30 s loaded and 2 s low load the smallest share is 0.2. Raising low load to 20
  // s leaves 0.5 from the other two. A record with no trial reads 1.
  EXPECT_FLOAT_EQ(probe_progress(d), 0.2f);
  d.probe_low_load_s = 20.0f;
  EXPECT_FLOAT_EQ(probe_progress(d), 0.5f);
  EXPECT_EQ(probe_progress(record(0, -80)), 1.0f);
}

TEST(Unlock, ClearsLockAndFaultsOnly) {
  DomainWatchdogState d = record(-20, -30, -25);
  d.safe_mode_locked = true;
  d.consecutive_faults = 3;
  d.probe_wall_s = 4.0f;
  // Unlocking neither restarts nor cancels a trial: the pending -25 and its 4 s of wall time
  // survive.
  unlock_domain(d);
  EXPECT_FALSE(d.safe_mode_locked);
  EXPECT_EQ(d.consecutive_faults, 0u);
  EXPECT_EQ(d.last_reason, (CanaryReason{CanaryReason::UnlockedByUser{}}));
  EXPECT_EQ(d.verified_stable_mv, -20);
  EXPECT_EQ(d.pending_mv, -25);
  EXPECT_EQ(d.safe_floor_mv, -30);
  EXPECT_EQ(d.probe_wall_s, 4.0f);
}

TEST(StatusDecision, LockTextNamesTheLargerFaultCount) {
  DomainWatchdogState cpu = record(0, -80);
  DomainWatchdogState gpu = record(0, -80);
  std::string text;
  compose_status_decision(text, cpu, gpu, "Holding COOL GLIDE");
  EXPECT_EQ(text, "Holding COOL GLIDE");
  cpu.safe_mode_locked = true;
  cpu.consecutive_faults = 1;
  gpu.consecutive_faults = 3;
  // The prefix appears once either domain is locked. It names the larger of the two fault counts,
  // here the unlocked GPU's 3.
  compose_status_decision(text, cpu, gpu, "Holding COOL GLIDE");
  EXPECT_EQ(text, "SAFE MODE LOCKED (0 mV stock after 3 consecutive faults) — Holding COOL GLIDE");
  EXPECT_EQ(max_consecutive_faults(cpu, gpu), 3u);
}

TEST(ProbeStep, OffsetAlwaysWithinFloorAndZero) {
  // The seed is fixed, so a failing iteration replays the same way. The loop toggles the lock,
  // damages the record floor and varies every input, including positive floors and negative loads
  // and steps, then checks the bounds after each call.
  test::Rng rng(0xBEEF);
  DomainWatchdogState d = record(0, -80);
  for (int i = 0; i < 50000; ++i) {
    if (rng.chance(0.001)) d.safe_mode_locked = !d.safe_mode_locked;
    if (rng.chance(0.002)) d.safe_floor_mv = rng.integer(-300, 50);
    const std::int32_t tuning_floor = rng.integer(-220, 30);
    const ProbeResult r =
        probe_step(d, rng.integer(-300, 60), tuning_floor, rng.uniform(-20.0f, 150.0f),
                   rng.uniform(-1.0f, 8.0f), rng.chance(0.5));
    ASSERT_LE(r.offset_mv, 0) << i;
    // floor_in_force takes both the record floor and the configured floor. Every returned offset
    // and every verified offset must stay at or above it and at or below 0.
    ASSERT_GE(r.offset_mv, floor_in_force(d, tuning_floor)) << i;
    ASSERT_GE(d.verified_stable_mv, floor_in_force(d, tuning_floor)) << i;
    ASSERT_LE(d.verified_stable_mv, 0) << i;
    if (d.safe_mode_locked) {
      ASSERT_EQ(r.offset_mv, 0);
    }
  }
}

}  // namespace
}  // namespace corvane

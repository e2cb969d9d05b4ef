/*
 * Tests the check run at boot on watchdog_state.json, and the back-off it applies to a faulted
 * domain record. back_off_faulted_record moves a record's verified offset and floor toward stock,
 * counts the fault, and clears the probe, its timers and the dirty flag. It locks the domain at
 * stock on the third fault or when the record is already locked. watchdog_boot_check takes the
 * file read, the two fresh records and the config. With no file nothing changes, and a clean file
 * is taken whole. An unclean file or a pending probe backs records off and forces Simulation.
 * Out-of-range values are held to safe ones and written back, and a damaged file locks both
 * domains.
 */
#include <gtest/gtest.h>

#include <limits>

#include "daemon/watchdog_boot_check.h"

namespace corvane {
namespace {

// The limits of 32-bit values feed the table's cases that a foreign file could hold, where no
// arithmetic may overflow.
constexpr std::int32_t kI32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kI32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::uint32_t kU32Max = std::numeric_limits<std::uint32_t>::max();

// record builds a domain record with the floor set exactly as given. When a probe is pending it
// also sets nonzero probe timers, so the back-off has to zero them.
DomainWatchdogState record(const char* name, std::int32_t verified,
                           std::optional<std::int32_t> pending, std::int32_t floor,
                           std::uint32_t faults = 0, bool dirty = false, bool locked = false) {
  DomainWatchdogState d = DomainWatchdogState::fresh(name, floor);
  d.safe_floor_mv = floor;  // as read: not clamped
  d.verified_stable_mv = verified;
  d.pending_mv = pending;
  d.consecutive_faults = faults;
  d.dirty_boot_flag = dirty;
  d.safe_mode_locked = locked;
  if (pending) {
    d.probe_wall_s = 12.0f;
    d.probe_loaded_s = 7.0f;
    d.probe_low_load_s = 5.0f;
  }
  return d;
}

// These are the expected results of a back-off; expect_backed_off also checks that the pending
// probe, the dirty flag and all three timers are cleared.
struct Expect {
  std::int32_t verified;
  std::int32_t floor;
  std::uint32_t faults;
  bool locked;
  CanaryReason reason;
};

void expect_backed_off(const DomainWatchdogState& d, const Expect& e, const char* name) {
  SCOPED_TRACE(name);
  EXPECT_EQ(d.verified_stable_mv, e.verified);
  EXPECT_EQ(d.safe_floor_mv, e.floor);
  EXPECT_EQ(d.consecutive_faults, e.faults);
  EXPECT_EQ(d.safe_mode_locked, e.locked);
  EXPECT_EQ(d.last_reason, e.reason);
  EXPECT_FALSE(d.pending_mv);
  EXPECT_FALSE(d.dirty_boot_flag);
  EXPECT_EQ(d.probe_wall_s, 0.0f);
  EXPECT_EQ(d.probe_loaded_s, 0.0f);
  EXPECT_EQ(d.probe_low_load_s, 0.0f);
}

// As the table shows, a probe gives the larger of verified and pending + 5: -25 gives -20, and -22
// gives -17. Without a probe the result is verified + 10, so -40 gives -30. The result is kept no
// deeper than the floor and no higher than 0, and the floor becomes it: -5 + 10 is capped at 0,
// and a -10 floor lifts -20 to -10. On the third fault, or on an already locked record, verified
// goes to 0 but the floor keeps the backed-off value.
TEST(WatchdogBackOff, FaultedRecordTable) {
  using R = CanaryReason;
  struct Case {
    const char* name;
    DomainWatchdogState in;
    Expect out;
  } cases[] = {
      {"probe at -25 over verified -20",
       record("CPU", -20, -25, -80, 0, true),
       {-20, -20, 1, false, {R::DirtyBootRecovery{-20, -20}}}},
      {"probe at -22 limited by the wanted offset",
       record("CPU", -20, -22, -80),
       {-17, -17, 1, false, {R::DirtyBootRecovery{-17, -17}}}},
      {"no probe, dirty, verified -40",
       record("GPU", -40, std::nullopt, -80, 0, true),
       {-30, -30, 1, false, {R::DirtyBootRecovery{-30, -30}}}},
      {"no probe, verified -5: back to 0",
       record("GPU", -5, std::nullopt, -80, 1, true),
       {0, 0, 2, false, {R::DirtyBootRecovery{0, 0}}}},
      {"floor already shallower stays",
       record("CPU", -20, -25, -10),
       {-10, -10, 1, false, {R::DirtyBootRecovery{-10, -10}}}},
      {"third fault locks at stock",
       record("CPU", -20, -25, -80, 2, true),
       {0, -20, 3, true, {R::SafeModeLocked{3}}}},
      {"fault count saturates",
       record("CPU", -20, -25, -80, kU32Max),
       {0, -20, kU32Max, true, {R::SafeModeLocked{kU32Max}}}},
      // Values only a foreign file holds: no overflow, results within 32 bits.
      {"pending at the i32 maximum",
       record("CPU", -20, kI32Max, -80),
       {0, 0, 1, false, {R::DirtyBootRecovery{0, 0}}}},
      {"verified at the i32 maximum, no probe",
       record("CPU", kI32Max, std::nullopt, -80, 0, true),
       {0, 0, 1, false, {R::DirtyBootRecovery{0, 0}}}},
      {"everything at the i32 minimum",
       record("CPU", kI32Min, kI32Min, kI32Min),
       {kI32Min + 5, kI32Min + 5, 1, false, {R::DirtyBootRecovery{kI32Min + 5, kI32Min + 5}}}},
      {"verified at the minimum, no probe",
       record("CPU", kI32Min, std::nullopt, kI32Min, 0, true),
       {kI32Min + 10, kI32Min + 10, 1, false, {R::DirtyBootRecovery{kI32Min + 10, kI32Min + 10}}}},
      // A lock the file records stays, at stock, whatever the fault count says.
      {"locked record keeps its lock",
       record("GPU", -30, -35, -80, 0, true, true),
       {0, -30, 1, true, {R::SafeModeLocked{1}}}},
  };
  // Each case is copied before the back-off, so the table itself stays untouched.
  for (auto& c : cases) {
    DomainWatchdogState d = c.in;
    back_off_faulted_record(d);
    expect_backed_off(d, c.out, c.name);
  }
}

// file_of wraps two records and the clean_shutdown flag in a successful read with no damage or
// salvage.
WatchdogFileRead file_of(DomainWatchdogState cpu, DomainWatchdogState gpu, bool clean) {
  WatchdogDiskState s;
  s.clean_shutdown = clean;
  s.cpu = std::move(cpu);
  s.gpu = std::move(gpu);
  WatchdogFileRead read;
  read.state = std::move(s);
  return read;
}

// BootRig holds fresh records with floors of -110 and -125 and a config in LiveHardware. run keeps
// the whole result and returns its dirty_exit.
struct BootRig {
  DomainWatchdogState cpu = DomainWatchdogState::fresh("CPU", -110);
  DomainWatchdogState gpu = DomainWatchdogState::fresh("GPU", -125);
  AppConfig config;
  BootRig() { config.tuning.control_mode = ControlMode::LiveHardware; }
  BootCheckResult result;
  bool run(const WatchdogFileRead& file) {
    result = watchdog_boot_check(file, cpu, gpu, config);
    return result.dirty_exit;
  }
};

// An empty read stands for no file at all.
TEST(WatchdogBootCheck, NoFileKeepsTheFreshRecords) {
  BootRig rig;
  EXPECT_FALSE(rig.run({}));
  EXPECT_EQ(rig.cpu, DomainWatchdogState::fresh("CPU", -110));
  EXPECT_EQ(rig.config.tuning.control_mode, ControlMode::LiveHardware);
}

TEST(WatchdogBootCheck, CleanFileIsTakenWholeAndChangesNothingElse) {
  BootRig rig;
  DomainWatchdogState cpu = record("CPU", -35, std::nullopt, -60, 1);
  cpu.last_reason.value = CanaryReason::ThermalOrStabilityFault{-30};
  DomainWatchdogState gpu = record("GPU", -10, std::nullopt, -70);
  EXPECT_FALSE(rig.run(file_of(cpu, gpu, true)));
  EXPECT_EQ(rig.cpu, cpu);  // floor and reason as read, not the configured ones
  EXPECT_EQ(rig.gpu, gpu);
  EXPECT_EQ(rig.config.tuning.control_mode, ControlMode::LiveHardware);
}

// Both records carry an undervolt, so both are backed off. The CPU goes through its probe (-25 + 5
// = -20) and the GPU through the +10 step (-40 gives -30), and the mode is forced to Simulation.
TEST(WatchdogBootCheck, UncleanFileFaultsEveryRecordWithAVerifiedUndervolt) {
  BootRig rig;
  // The CPU probe ran in Live Hardware; the GPU had settled at -40 without a probe.
  EXPECT_TRUE(rig.run(file_of(record("CPU", -20, -25, -80, 0, true),
                              record("GPU", -40, std::nullopt, -80), false)));
  expect_backed_off(rig.cpu, {-20, -20, 1, false, {CanaryReason::DirtyBootRecovery{-20, -20}}},
                    "cpu");
  expect_backed_off(rig.gpu, {-30, -30, 1, false, {CanaryReason::DirtyBootRecovery{-30, -30}}},
                    "gpu");
  EXPECT_EQ(rig.config.tuning.control_mode, ControlMode::Simulation);
}

// A GPU already at verified 0 has nothing to retreat from and is left exactly as read, even though
// the exit was dirty.
TEST(WatchdogBootCheck, UncleanFileLeavesStockRecordsAlone) {
  BootRig rig;
  const DomainWatchdogState gpu = record("GPU", 0, std::nullopt, -80);
  EXPECT_TRUE(rig.run(file_of(record("CPU", -20, -25, -80, 0, true), gpu, false)));
  EXPECT_EQ(rig.gpu, gpu);
}

TEST(WatchdogBootCheck, CleanFileWithAPendingProbeStillFaults) {
  // A probe begun in Simulation, or a main program ended by a reinstallation.
  BootRig rig;
  const DomainWatchdogState gpu = record("GPU", -40, std::nullopt, -80);
  // A pending probe alone marks the boot dirty; only the probing CPU is faulted, and its count
  // goes from 0 to 1.
  EXPECT_TRUE(rig.run(file_of(record("CPU", -20, -25, -80), gpu, true)));
  EXPECT_EQ(rig.cpu.consecutive_faults, 1u);
  EXPECT_EQ(rig.gpu, gpu);  // clean file: a settled record is not suspected
  EXPECT_EQ(rig.config.tuning.control_mode, ControlMode::Simulation);
}

// None of these three cases counts a new fault or changes the mode, yet each sets write_now. Three
// faults on an unlocked record become a lock at stock. A verified offset of -400 is held to -150
// while the floor stays at -80, and a floor of -500 is held to -150.
TEST(WatchdogBootCheck, ValuesNoRunWritesAreHeldToSafeOnesAndWrittenBack) {
  using R = CanaryReason;
  struct Case {
    const char* name;
    DomainWatchdogState in;
    Expect out;
  } cases[] = {
      // Only a lock ends a run of three faults: the count alone says the domain is locked.
      {"exactly three faults, unlocked",
       record("CPU", -20, std::nullopt, -80, 3),
       {0, -80, 3, true, {R::SafeModeLocked{3}}}},
      {"a verified offset below -150 mV",
       record("CPU", -400, std::nullopt, -80),
       {-150, -80, 0, false, {R::None{}}}},
      {"a floor below -150 mV",
       record("CPU", -20, std::nullopt, -500),
       {-20, -150, 0, false, {R::None{}}}},
  };
  for (const Case& c : cases) {
    BootRig rig;
    const DomainWatchdogState gpu = record("GPU", 0, std::nullopt, -80);
    EXPECT_FALSE(rig.run(file_of(c.in, gpu, true))) << c.name;
    expect_backed_off(rig.cpu, c.out, c.name);
    EXPECT_EQ(rig.gpu, gpu) << c.name;
    EXPECT_TRUE(rig.result.write_now) << c.name << ": the file must hold the safe values";
    EXPECT_EQ(rig.config.tuning.control_mode, ControlMode::LiveHardware) << c.name;
  }
}

// The damaged file does not count as a dirty exit and does not change the mode. Both domains still
// lock at verified 0, the GPU reason carries the salvaged count of 3 and the CPU reason a count of
// 0.
TEST(WatchdogBootCheck, ARejectedFileLocksBothDomainsKeepingTheFloorsAndCountsItShows) {
  BootRig rig;
  WatchdogFileRead file;
  file.damage = "invalid type: string \"x\", expected u32 at line 12 column 30";
  file.kept_as = "watchdog_state.json.damaged-20261213_090507";
  WatchdogSalvage salvage;
  salvage.gpu.safe_mode_locked = true;
  salvage.gpu.consecutive_faults = 3;
  salvage.cpu.safe_floor_mv = -40;  // raised by an earlier recovery
  file.salvage = salvage;
  EXPECT_FALSE(rig.run(file));
  for (const DomainWatchdogState* d : {&rig.cpu, &rig.gpu}) {
    EXPECT_TRUE(d->safe_mode_locked) << d->domain_name;
    EXPECT_EQ(d->verified_stable_mv, 0) << d->domain_name;
  }
  EXPECT_EQ(rig.gpu.last_reason, (CanaryReason{CanaryReason::SafeModeLocked{3}}));
  EXPECT_EQ(rig.cpu.last_reason, (CanaryReason{CanaryReason::SafeModeLocked{0}}));
  // The CPU keeps the salvaged floor of -40 here, because -40 is shallower than the configured
  // -110.
  EXPECT_EQ(rig.cpu.safe_floor_mv, -40);
  EXPECT_EQ(rig.config.tuning.control_mode, ControlMode::LiveHardware);
  EXPECT_TRUE(rig.result.write_now);
  EXPECT_EQ(rig.result.lock_note, damaged_watchdog_lock_note(file));
  // A salvaged floor never lowers the configured one; without salvage both still lock.
  BootRig shallow;
  // With a configured floor of -30, shallower than the salvaged -40, the floor stays at -30.
  shallow.cpu = DomainWatchdogState::fresh("CPU", -30);
  EXPECT_FALSE(shallow.run(file));
  EXPECT_EQ(shallow.cpu.safe_floor_mv, -30);
  BootRig unreadable;
  // Without any salvage the damaged file still locks both domains.
  file.salvage.reset();
  (void)unreadable.run(file);
  EXPECT_TRUE(unreadable.cpu.safe_mode_locked);
  EXPECT_TRUE(unreadable.gpu.safe_mode_locked);
}

}  // namespace
}  // namespace corvane

/*
 * Tests what a start makes of a watchdog_state.json that is damaged, unreadable or full of values
 * no run writes. read_watchdog_file_keeping_damaged copies damaged bytes aside under a name
 * stamped from the fake clock, and salvage_watchdog_state recovers whatever values still read.
 * watchdog_boot_check then locks both domains and asks for an immediate write. The fixture points
 * LOCALAPPDATA into a temporary folder, and FaultyDisk stands in for StdFileSystem where reads,
 * permissions or writes must fail. start_up chains read, boot check and save in that order, so a
 * test can see what a refused or interrupted save leaves on disk.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "daemon/watchdog_boot_check.h"
#include "daemon/watchdog_state_file.h"
#include "platform/kept_file.h"
#include "platform/posix/std_file_system.h"
#include "support/fake_clock.h"
#include "support/faulty_disk.h"
#include "support/fake_environment.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

// The file of a run whose CPU domain was locked after three faults (floor raised to -60).
WatchdogDiskState cpu_locked_image() {
  // The CPU record is locked with three faults and a -60 mV floor, while the GPU record is
  // unlocked with a -20 mV verified offset and a -80 mV floor. Edits below can therefore damage
  // one domain's values and leave the other readable.
  WatchdogDiskState s;
  s.cpu = DomainWatchdogState::fresh("CPU", -60);
  s.cpu.consecutive_faults = 3;
  s.cpu.safe_mode_locked = true;
  s.cpu.last_reason.value = CanaryReason::SafeModeLocked{3};
  s.gpu = DomainWatchdogState::fresh("GPU", -80);
  s.gpu.verified_stable_mv = -20;
  return s;
}

// Every case edits this serialized text, so each `with` pattern must match the writer's exact
// spacing and key order.
std::string cpu_locked_text() { return watchdog_state_to_json(cpu_locked_image()).value(); }

// `text` with the first `from` replaced by `to`.
std::string with(std::string text, const std::string& from, const std::string& to) {
  const auto at = text.find(from);
  // A pattern that no longer matches fails the test here instead of leaving the text unedited,
  // which would let a damage case pass on an intact file.
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

class WatchdogDamagedFile : public ::testing::Test {
 protected:
  // Every path helper below resolves through this variable, so the state file and its kept copies
  // land inside the temporary folder.
  void SetUp() override { env.variables["LOCALAPPDATA"] = dir.path(); }
  std::string path() const { return watchdog_state_path(env, false); }
  void write_text(const std::string& text) {
    // A fresh temporary folder lacks the state file's folder. Binary mode keeps the bytes exactly
    // as given, which the byte comparisons of kept copies rely on.
    std::filesystem::create_directories(std::filesystem::path(path()).parent_path());
    std::ofstream(path(), std::ios::binary) << text;
  }
  std::string kept_path(const std::string& name) const {
    return (std::filesystem::path(path()).parent_path() / name).string();
  }

  test::TempDir dir;
  test::FakeEnvironment env;
  test::FakeClock clock;
  StdFileSystem fs;
};

TEST_F(WatchdogDamagedFile, NothingOfADamagedFileUnlocksADomain) {
  // Each case starts from configured floors of -110 and -125 mV. An expected floor other than
  // these is a value taken from the file, and the expected counts show the same for faults.
  struct Case {
    const char* name;
    std::string text;
    bool damaged;
    bool cpu_locked, gpu_locked;
    std::int32_t cpu_floor, gpu_floor;
    // The huge count replaces the GPU's 0, so the GPU is expected locked although its lock flag
    // stays false. In the out-of-range case the CPU's 50 mV floor is expected as 0 and the GPU's
    // -500 mV as -150.
    std::uint32_t cpu_faults, gpu_faults;
  } cases[] = {
      {"truncated", cpu_locked_text().substr(0, cpu_locked_text().size() / 2), true, true, true,
       -110, -125, 0, 0},
      {"garbage", "\x01\xFFgarbage", true, true, true, -110, -125, 0, 0},
      // Each value that still reads is kept: the floors, not the count.
      {"an impossible fault count",
       with(cpu_locked_text(), "\"consecutive_faults\": 3,", "\"consecutive_faults\": -5,"), true,
       true, true, -60, -80, 0, 0},
      // Rejected by the reader, but the floors and counts still show: they are kept.
      {"an unknown reason",
       with(cpu_locked_text(), "\"last_reason\": \"None\"", "\"last_reason\": \"Bogus\""), true,
       true, true, -60, -80, 3, 0},
      // Accepted files with values no run writes.
      {"a huge fault count without a lock",
       with(cpu_locked_text(), "\"consecutive_faults\": 0,", "\"consecutive_faults\": 4000000000,"),
       false, true, true, -60, -80, 3, 4000000000u},
      {"floors out of range",
       with(with(cpu_locked_text(), "\"safe_floor_mv\": -60", "\"safe_floor_mv\": 50"),
            "\"safe_floor_mv\": -80", "\"safe_floor_mv\": -500"),
       false, true, false, 0, -150, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The same path is rewritten for every case; the copy kept by the previous case was already
    // removed at the end of its iteration.
    write_text(c.text);
    DomainWatchdogState cpu = DomainWatchdogState::fresh("CPU", -110);
    DomainWatchdogState gpu = DomainWatchdogState::fresh("GPU", -125);
    AppConfig config;
    config.tuning.control_mode = ControlMode::LiveHardware;
    // The damaged copy is made during this read; the boot check then changes cpu, gpu and config
    // in place.
    const WatchdogFileRead read = read_watchdog_file_keeping_damaged(fs, env, false, clock);
    const BootCheckResult result = watchdog_boot_check(read, cpu, gpu, config);

    EXPECT_EQ(read.damage.has_value(), c.damaged);
    EXPECT_EQ(cpu.safe_mode_locked, c.cpu_locked);
    EXPECT_EQ(gpu.safe_mode_locked, c.gpu_locked);
    // Every locked domain must sit at stock (verified 0 mV), and no domain may carry a pending
    // probe offset, whatever the file held.
    for (const DomainWatchdogState* d : {&cpu, &gpu}) {
      if (d->safe_mode_locked) {
        EXPECT_EQ(d->verified_stable_mv, 0) << d->domain_name;
      }
      EXPECT_FALSE(d->pending_mv) << d->domain_name;
    }
    EXPECT_EQ(cpu.safe_floor_mv, c.cpu_floor);
    EXPECT_EQ(gpu.safe_floor_mv, c.gpu_floor);
    EXPECT_EQ(cpu.consecutive_faults, c.cpu_faults);
    EXPECT_EQ(gpu.consecutive_faults, c.gpu_faults);
    // An immediate save is required in every case, accepted files included.
    EXPECT_TRUE(result.write_now) << "the file must come to say so at once";
    EXPECT_FALSE(result.dirty_exit);
    // A damaged file must neither force Simulation mode nor count as a dirty exit.
    EXPECT_EQ(config.tuning.control_mode, ControlMode::LiveHardware);
    if (c.damaged) {
      // The fake clock does not advance, so every case expects this unsuffixed name. That holds
      // only because each copy is removed at the end of its iteration; a leftover copy would push
      // the next one to a -2 suffix.
      const std::string name = "watchdog_state.json.damaged-20261213_090507";
      EXPECT_EQ(read.kept_as, name);
      auto kept = fs.read_file(kept_path(name));
      ASSERT_TRUE(kept);
      EXPECT_EQ(*kept, c.text);
      EXPECT_EQ(fs.read_file(path()).value(), c.text) << "in place until a save replaces it";
      ASSERT_TRUE(result.lock_note);
      // The lock note must point the user at the kept copy by name.
      EXPECT_NE(result.lock_note->find("kept as " + name), std::string::npos);
      std::filesystem::remove(kept_path(name));
    } else {
      EXPECT_FALSE(result.lock_note);
    }
  }
}

// Two damaged reads at the same clock time: the second copy must take the next suffix rather than
// overwrite the first.
TEST_F(WatchdogDamagedFile, AnEarlierKeptFileIsNeverReplaced) {
  write_text("first damaged");
  const WatchdogFileRead first = read_watchdog_file_keeping_damaged(fs, env, false, clock);
  write_text("second damaged");
  const WatchdogFileRead second = read_watchdog_file_keeping_damaged(fs, env, false, clock);
  EXPECT_EQ(first.kept_as, "watchdog_state.json.damaged-20261213_090507");
  EXPECT_EQ(second.kept_as, "watchdog_state.json.damaged-20261213_090507-2");
  EXPECT_EQ(fs.read_file(kept_path(*first.kept_as)).value(), "first damaged");
  EXPECT_EQ(fs.read_file(kept_path(*second.kept_as)).value(), "second damaged");
}

// A missing file counts as no damage. The plain reader still reports "{" as damage, but it makes
// no copy and leaves the file where it was.
TEST_F(WatchdogDamagedFile, AMissingFileIsNoDamageAndAPlainReadMovesNothing) {
  EXPECT_FALSE(read_watchdog_file_keeping_damaged(fs, env, false, clock).damage);
  write_text("{");
  EXPECT_TRUE(read_watchdog_file(fs, env, false).damage);
  EXPECT_TRUE(fs.is_regular_file(path()));
}

// The start-up of the instance that writes hardware, as far as the file goes: the read
// (which keeps a copy of a damaged file), the boot check and the save of its outcome.
struct StartUpRun {
  // Filled by start_up. The domains start at the configured floors, and saved stays ok when the
  // boot check asks for no write.
  WatchdogFileRead read;
  DomainWatchdogState cpu = DomainWatchdogState::fresh("CPU", -110);
  DomainWatchdogState gpu = DomainWatchdogState::fresh("GPU", -125);
  Status saved = ok_status();
};

// Builds the saved image from the domains as the boot check left them, along with its lock note,
// and saves only when write_now is set. The store that saves is the one that read, so it can
// refuse to overwrite what it could neither read nor keep.
StartUpRun start_up(WatchdogStateStore& store) {
  StartUpRun run;
  run.read = store.read_keeping_damaged();
  AppConfig config;
  const BootCheckResult check = watchdog_boot_check(run.read, run.cpu, run.gpu, config);
  WatchdogDiskState image;
  image.cpu = run.cpu;
  image.gpu = run.gpu;
  image.lock_note = check.lock_note;
  if (check.write_now) run.saved = store.save(image);
  return run;
}

// The held and denied files are marked unread and get no copy attempt. The folder in the file's
// place reads as damage, but its copy attempt fails. In all three cases both domains lock and the
// save is refused.
TEST_F(WatchdogDamagedFile, WhatCannotBeReadIsDamageNeverNoFile) {
  // A file that cannot be read is not copied aside (no copy could be read either): it is
  // left as it is, and no save replaces it before it has been read.
  struct Case {
    const char* name;
    bool folder;
    bool denied;  // else only its reading fails
    const char* damage;
    const char* keep_error;  // none: no copy was tried
    const char* save_error;
    const char* log_line;
  } cases[] = {
      {"a file another program holds", false, false, "could not be read: The process cannot access",
       nullptr, "watchdog_state.json could not be read: The process cannot access",
       "watchdog_state.json could not be read: The process cannot access"},
      {"a file that may not even be looked at", false, true,
       "could not be read: The process cannot access", nullptr,
       "watchdog_state.json could not be read: The process cannot access",
       "watchdog_state.json could not be read: The process cannot access"},
      {"a folder", true, false, "a folder is in its place", "a folder is not moved aside",
       "watchdog_state.json is damaged (", "watchdog_state.json is damaged"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the previous case, whose folder would otherwise stay at the file path.
    std::filesystem::remove_all(std::filesystem::path(path()).parent_path());
    test::FaultyDisk disk;
    if (c.folder) {
      // Creates a folder at the file's own path.
      std::filesystem::create_directories(path());
    } else {
      // The two file cases differ only in which FaultyDisk set holds the path: denied or
      // unreadable.
      write_text(cpu_locked_text());  // a GPU record without a lock, were it read
      (c.denied ? disk.denied : disk.unreadable).insert(path());
    }
    const WatchdogFileRead plain = read_watchdog_file(disk, env, false);
    ASSERT_TRUE(plain.damage);
    // rfind with position 0 tests whether the message starts with the expected text.
    EXPECT_EQ(plain.damage->rfind(c.damage, 0), 0u) << *plain.damage;

    WatchdogStateStore store(disk, env, false, clock);
    const StartUpRun run = start_up(store);
    EXPECT_TRUE(run.cpu.safe_mode_locked);
    EXPECT_TRUE(run.gpu.safe_mode_locked);
    EXPECT_FALSE(run.read.kept_as);
    // Only the two file cases are unread; the folder counts as read and damaged.
    EXPECT_EQ(run.read.unread, !c.folder);
    if (c.keep_error) {
      ASSERT_TRUE(run.read.keep_error);
      EXPECT_EQ(run.read.keep_error->rfind(c.keep_error, 0), 0u) << *run.read.keep_error;
    } else {
      EXPECT_FALSE(run.read.keep_error);
    }
    ASSERT_FALSE(run.saved) << "what could not be kept or read is not overwritten";
    EXPECT_EQ(run.saved.error().rfind(c.save_error, 0), 0u) << run.saved.error();
    EXPECT_EQ(damaged_watchdog_log_line(run.read).rfind(c.log_line, 0), 0u)
        << damaged_watchdog_log_line(run.read);
    if (c.folder) {
      EXPECT_TRUE(std::filesystem::is_directory(path()));
    } else {
      // Read through the real file system, since the FaultyDisk would still refuse this path.
      EXPECT_EQ(fs.read_file(path()).value(), cpu_locked_text());
    }
  }
}

// Writes files under the kept names for attempts 1 to 10 at the fake clock's time; with those
// taken, the keep is expected to find no free name.
TEST_F(WatchdogDamagedFile, WithEveryKeptNameTakenTheDamagedFileIsNeverOverwritten) {
  write_text("{ broken");
  for (int attempt = 1; attempt <= 10; ++attempt) {
    std::ofstream(kept_path(damaged_file_name("watchdog_state.json", clock.local, attempt)))
        << "earlier " << attempt;
  }
  WatchdogStateStore store(fs, env, false, clock);
  const StartUpRun run = start_up(store);
  EXPECT_EQ(run.read.keep_error, "no free name");
  EXPECT_TRUE(run.cpu.safe_mode_locked);
  EXPECT_TRUE(run.gpu.safe_mode_locked);
  ASSERT_FALSE(run.saved);
  EXPECT_EQ(run.saved.error(),
            "watchdog_state.json is damaged (" + *run.read.damage +
                ") and could not be kept aside (no free name); it was not overwritten");
  // Nor does a later save of the same run (the unlock's, the shutdown's).
  WatchdogDiskState unlocked;
  // The store remembers that the damaged file was never kept, so even a default image is refused.
  EXPECT_FALSE(store.save(unlocked));
  EXPECT_EQ(fs.read_file(path()).value(), "{ broken");
  // The earlier copies are left untouched as well.
  EXPECT_EQ(
      fs.read_file(kept_path(damaged_file_name("watchdog_state.json", clock.local, 10))).value(),
      "earlier 10");
}

// changes_left lets the FaultyDisk accept only that many changes, which stands for a kill after
// crash_after of them. Each pass restores the damaged file and then raises the count by one.
TEST_F(WatchdogDamagedFile, AKillAtAnyMomentLeavesTheDamagedFileOrItsLockedReplacement) {
  const std::string damaged = "{\"schema_version\": 1, \"cpu\": {";
  const std::string kept_name = damaged_file_name("watchdog_state.json", clock.local);
  int crash_after = 0;
  for (;; ++crash_after) {
    SCOPED_TRACE(crash_after);
    std::filesystem::remove_all(std::filesystem::path(path()).parent_path());
    write_text(damaged);
    test::FaultyDisk disk;
    disk.changes_left = crash_after;
    WatchdogStateStore store(disk, env, false, clock);
    (void)start_up(store);

    // The next start, on a disk as the killed run left it.
    const bool replaced = fs.read_file(path()).value_or("") != damaged;
    WatchdogStateStore next_store(fs, env, false, clock);
    const StartUpRun next = start_up(next_store);
    EXPECT_TRUE(next.cpu.safe_mode_locked);
    EXPECT_TRUE(next.gpu.safe_mode_locked);
    // The damaged bytes survive: in place, or whole under the kept name.
    if (replaced) {
      // Whenever the replacement has landed, the kept copy must already hold the damaged text
      // whole.
      EXPECT_TRUE(next.read.state) << "the locked replacement";
      EXPECT_EQ(fs.read_file(kept_path(kept_name)).value_or(""), damaged);
    } else {
      EXPECT_TRUE(next.read.damage);
    }
    // Changes to spare mean this pass finished without reaching the crash, so every crash point
    // before it has been tried.
    if (disk.changes_left != 0) break;  // the run ended before the crash came
  }
  EXPECT_GE(crash_after, 4) << "copy written and renamed, replacement written and renamed";
}

// The GPU gets two faults and a -70 mV floor, so each domain's salvaged values are told apart.
TEST(WatchdogSalvage, EachValueThatStillReadsIsKept) {
  WatchdogDiskState image = cpu_locked_image();
  image.gpu.consecutive_faults = 2;
  image.gpu.safe_floor_mv = -70;
  const std::string text = watchdog_state_to_json(image).value();
  struct Case {
    const char* name;
    std::string text;
    std::int32_t cpu_floor;
    std::uint32_t cpu_faults;
    std::int32_t gpu_floor;
    // A value that does not read comes back as a -150 mV floor or a count of 0. A key given twice
    // yields -150, neither of its values. The text count replaces the GPU's 2, since the CPU's
    // count is 3.
    std::uint32_t gpu_faults;
  } cases[] = {
      {"a count written as text",
       with(text, "\"consecutive_faults\": 2", "\"consecutive_faults\": \"2\""), -60, 3, -70, 0},
      {"a floor with a fraction", with(text, "\"safe_floor_mv\": -60", "\"safe_floor_mv\": -60.5"),
       -150, 3, -70, 2},
      {"a record that is no record",
       "{\"cpu\": \"CPU\", \"gpu\": {\"safe_floor_mv\": -70, \"consecutive_faults\": 2}}", -150, 0,
       -70, 2},
      {"a key given twice in one record",
       "{\"cpu\": {\"safe_floor_mv\": -60, \"safe_floor_mv\": -50}, \"gpu\": {\"safe_floor_mv\": "
       "-70}}",
       -150, 0, -70, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each text must first be rejected by the strict reader, so these cases exercise salvage and
    // not the normal read.
    ASSERT_FALSE(watchdog_state_from_json(c.text));
    auto salvage = salvage_watchdog_state(c.text);
    ASSERT_TRUE(salvage) << salvage.error();
    EXPECT_EQ(salvage->cpu.safe_floor_mv, c.cpu_floor);
    EXPECT_EQ(salvage->cpu.consecutive_faults, c.cpu_faults);
    EXPECT_EQ(salvage->gpu.safe_floor_mv, c.gpu_floor);
    EXPECT_EQ(salvage->gpu.consecutive_faults, c.gpu_faults);
  }
}

// The 50 mV floor clamps to 0 and the -500 mV floor to -150. The unknown reason makes the strict
// read fail, so the salvage path runs.
TEST(WatchdogSalvage, FloorsOutOfRangeAreClampedAndHugeCountsSaturate) {
  WatchdogDiskState image = cpu_locked_image();
  std::string text = watchdog_state_to_json(image).value();
  text = with(text, "\"safe_floor_mv\": -60", "\"safe_floor_mv\": 50");
  text = with(text, "\"safe_floor_mv\": -80", "\"safe_floor_mv\": -500");
  text = with(text, "\"last_reason\": \"None\"", "\"last_reason\": \"Bogus\"");
  ASSERT_FALSE(watchdog_state_from_json(text));
  auto salvage = salvage_watchdog_state(text);
  ASSERT_TRUE(salvage) << salvage.error();
  EXPECT_EQ(salvage->cpu.safe_floor_mv, 0);
  EXPECT_EQ(salvage->gpu.safe_floor_mv, -150);

  // Through the boot check: a salvaged floor never lowers the configured one.
  WatchdogFileRead read;
  // A read assembled by hand, as if the damaged file had been salvaged.
  read.damage = "unknown variant `Bogus`";
  read.salvage = *salvage;
  DomainWatchdogState cpu = DomainWatchdogState::fresh("CPU", -110);
  DomainWatchdogState gpu = DomainWatchdogState::fresh("GPU", -125);
  AppConfig config;
  (void)watchdog_boot_check(read, cpu, gpu, config);
  // The higher floor wins: the CPU keeps its salvaged 0 mV over the configured -110, while the GPU
  // keeps the configured -125 over its salvaged -150.
  EXPECT_EQ(cpu.safe_floor_mv, 0);
  EXPECT_EQ(gpu.safe_floor_mv, -125);
  EXPECT_TRUE(cpu.safe_mode_locked);
  EXPECT_TRUE(gpu.safe_mode_locked);
  // The GPU's lock reason carries a count of 0, the GPU fault count in both the salvaged image and
  // the fresh state.
  EXPECT_EQ(gpu.last_reason, (CanaryReason{CanaryReason::SafeModeLocked{0}}));
}

}  // namespace
}  // namespace corvane

/*
 * Tests the baseline snapshot's JSON form and FileSnapshotStore, which loads and saves it.
 * Serialization must match fixed text byte for byte. Parsing accepts that object form or a
 * positional array form, skips unknown keys and rejects anything incomplete or out of range. The
 * store writes through a temporary file and a rename. It reports an unreadable file as unread and
 * a broken one as damage. A damaged file is moved aside before any save replaces it, and the store
 * refuses to save over a file it could not keep or has not read.
 */
#include "hardware/baseline_snapshot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <utility>

#include "platform/kept_file.h"
#include "platform/paths.h"
#include "platform/posix/std_file_system.h"
#include "support/fake_clock.h"
#include "support/fake_environment.h"
#include "support/faulty_disk.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

// Field order follows the aggregate: override flag, scheme text, then the plan with its scheme,
// four frequency maxima, two throttle maxima and two absent boost modes, then the GPU flag, the
// ryzenadj flag and the write time. No boot time is set.
const BaselineSnapshot kRecorded{true,
                                 "381b4222-f694-41f0-9685-ff5bb260df2e",
                                 PowerPlanBaseline{"381b4222-f694-41f0-9685-ff5bb260df2e", 0, 0, 0,
                                                   0, 100, 100, std::nullopt, std::nullopt},
                                 true,
                                 false,
                                 1700000000};

// The file as the program writes it, byte for byte.
constexpr const char* kRecordedText = R"({
  "active_override": true,
  "scheme_guid_str": "381b4222-f694-41f0-9685-ff5bb260df2e",
  "power_baselines": {
    "scheme_guid_str": "381b4222-f694-41f0-9685-ff5bb260df2e",
    "procfreqmax_ac": 0,
    "procfreqmax_dc": 0,
    "procfreqmax1_ac": 0,
    "procfreqmax1_dc": 0,
    "procthrottlemax_ac": 100,
    "procthrottlemax_dc": 100,
    "perfboostmode_ac": null,
    "perfboostmode_dc": null
  },
  "gpu_locked": true,
  "ryzenadj_applied": false,
  "timestamp_unix": 1700000000
})";

// The text a default BaselineSnapshot produces: a null plan, an empty scheme, zero time and no
// boot_time_unix key.
constexpr const char* kDefaultText = R"({
  "active_override": false,
  "scheme_guid_str": "",
  "power_baselines": null,
  "gpu_locked": false,
  "ryzenadj_applied": false,
  "timestamp_unix": 0
})";

TEST(BaselineSnapshotJson, WritesTheFileByteForByte) {
  // value() is taken unchecked, so serializing either snapshot must succeed.
  EXPECT_EQ(serialize_baseline_snapshot(kRecorded).value(), kRecordedText);
  EXPECT_EQ(serialize_baseline_snapshot(BaselineSnapshot{}).value(), kDefaultText);
}

TEST(BaselineSnapshotJson, ReadsWhatItWritesAndTheArrayForm) {
  EXPECT_EQ(parse_baseline_snapshot(kRecordedText).value(), kRecorded);
  EXPECT_EQ(parse_baseline_snapshot(kDefaultText).value(), BaselineSnapshot{});
  // The array form lists the same fields by position, and the nested plan is an array in the same
  // order as its keys.
  const auto array = parse_baseline_snapshot(
      R"([true, "381b4222-f694-41f0-9685-ff5bb260df2e",
          ["381b4222-f694-41f0-9685-ff5bb260df2e", 0, 0, 0, 0, 100, 100, null, null], true, false, 1700000000])");
  ASSERT_TRUE(array.ok()) << array.error();
  EXPECT_EQ(array.value(), kRecorded);
}

TEST(BaselineSnapshotJson, OptionalKeysMayBeMissingAndUnknownOnesAreSkipped) {
  // Keys come in any order, and an unknown key with a nested value is skipped. The plan keeps only
  // the keys it was given, so its other fields stay unset.
  const auto lean = parse_baseline_snapshot(R"({"timestamp_unix": 5, "ryzenadj_applied": true,
      "gpu_locked": false, "scheme_guid_str": "", "active_override": true, "written_by": {"v": [1, 2]},
      "power_baselines": {"scheme_guid_str": "x", "procthrottlemax_ac": 80}})");
  ASSERT_TRUE(lean.ok()) << lean.error();
  EXPECT_TRUE(lean.value().active_override);
  EXPECT_TRUE(lean.value().ryzenadj_applied);
  ASSERT_TRUE(lean.value().power_baselines.has_value());
  EXPECT_EQ(lean.value().power_baselines->procthrottlemax_ac, 80u);
  EXPECT_EQ(lean.value().power_baselines->procthrottlemax_dc, std::nullopt);

  // power_baselines may be left out entirely, not only given as null.
  const auto no_plan = parse_baseline_snapshot(
      R"({"active_override": false, "scheme_guid_str": "", "gpu_locked": false, "ryzenadj_applied": false,
          "timestamp_unix": 1})");
  ASSERT_TRUE(no_plan.ok()) << no_plan.error();
  EXPECT_FALSE(no_plan.value().power_baselines.has_value());
}

TEST(BaselineSnapshotJson, RejectsBrokenFiles) {
  // In order: no timestamp, a duplicated key, a string for a bool, a negative time, a plan without
  // its scheme, a plan value one past the 32-bit range, text after the object, a five-element
  // array, empty input, and bytes ahead of an empty object.
  const char* rejected[] = {
      R"({"active_override": true, "scheme_guid_str": "", "gpu_locked": false, "ryzenadj_applied": false})",
      R"({"active_override": true, "active_override": false, "scheme_guid_str": "", "gpu_locked": false,
          "ryzenadj_applied": false, "timestamp_unix": 1})",
      R"({"active_override": "yes", "scheme_guid_str": "", "gpu_locked": false, "ryzenadj_applied": false,
          "timestamp_unix": 1})",
      R"({"active_override": true, "scheme_guid_str": "", "gpu_locked": false, "ryzenadj_applied": false,
          "timestamp_unix": -1})",
      R"({"active_override": true, "scheme_guid_str": "", "gpu_locked": false, "ryzenadj_applied": false,
          "timestamp_unix": 1, "power_baselines": {"procfreqmax_ac": 1}})",
      R"({"active_override": true, "scheme_guid_str": "", "gpu_locked": false, "ryzenadj_applied": false,
          "timestamp_unix": 1, "power_baselines": {"scheme_guid_str": "", "procfreqmax_ac": 4294967296}})",
      R"({"active_override": true, "scheme_guid_str": "", "gpu_locked": false, "ryzenadj_applied": false,
          "timestamp_unix": 1} x)",
      R"([true, "", null, false, false])",
      "",
      "\xEF\xBB\xBF{}",
  };
  for (const char* text : rejected) EXPECT_FALSE(parse_baseline_snapshot(text).ok()) << text;
}

TEST(BaselineSnapshotJson, TheBootFollowsTheOriginalKeysOnlyWhenKnown) {
  BaselineSnapshot with_boot;
  with_boot.gpu_locked = true;
  with_boot.timestamp_unix = 1700000000;
  with_boot.boot_time_unix = 1699996400;
  const std::string text = serialize_baseline_snapshot(with_boot).value();
  // boot_time_unix is written only when set, as the last key after timestamp_unix. A snapshot
  // without it keeps the six-key layout checked above.
  EXPECT_TRUE(
      text.ends_with("  \"timestamp_unix\": 1700000000,\n  \"boot_time_unix\": 1699996400\n}"))
      << text;
  EXPECT_EQ(parse_baseline_snapshot(text).value(), with_boot);
  // The array form with or without the boot; more elements than that are still an error.
  EXPECT_EQ(
      parse_baseline_snapshot(R"([false, "", null, true, false, 1700000000, 1699996400])").value(),
      with_boot);
  with_boot.boot_time_unix.reset();
  EXPECT_EQ(parse_baseline_snapshot(R"([false, "", null, true, false, 1700000000])").value(),
            with_boot);
  const auto too_long = parse_baseline_snapshot(R"([false, "", null, true, false, 1, 2, 3])");
  ASSERT_FALSE(too_long.ok());
  EXPECT_NE(too_long.error().find("expected struct BaselineSnapshot with 6 elements"),
            std::string::npos)
      << too_long.error();
  const auto too_short = parse_baseline_snapshot(R"([false, "", null, true, false])");
  ASSERT_FALSE(too_short.ok());
  EXPECT_NE(too_short.error().find("invalid length 5, expected struct BaselineSnapshot with 6"),
            std::string::npos)
      << too_short.error();
}

TEST(BaselineSnapshotJson, SameRecordIgnoresOnlyWhenItWasWritten) {
  // same_record compares everything except timestamp_unix. A rewrite that would only refresh the
  // time counts as the same record, while a changed boot time or flag does not.
  BaselineSnapshot a = kRecorded;
  BaselineSnapshot b = kRecorded;
  b.timestamp_unix += 60;
  EXPECT_TRUE(same_record(a, b));
  b.boot_time_unix = 1;
  EXPECT_FALSE(same_record(a, b));
  b = kRecorded;
  b.gpu_locked = false;
  EXPECT_FALSE(same_record(a, b));
}

TEST(BaselineSnapshotPath, PortableFolderWinsOverLocalAppData) {
  test::FakeEnvironment env;
  // With the portable flag the file goes to CorvaneData beside the executable. Without it, it goes
  // under LOCALAPPDATA's Corvane folder.
  env.exe_path = "/opt/corvane/corvane.exe";
  env.variables["LOCALAPPDATA"] = "/home/u/local";
  EXPECT_EQ(baseline_snapshot_path(env, false), "/home/u/local/Corvane/baseline_snapshot.json");
  EXPECT_EQ(baseline_snapshot_path(env, true), "/opt/corvane/CorvaneData/baseline_snapshot.json");
}

class FileSnapshotStoreTest : public ::testing::Test {
 protected:
  test::TempDir dir;
  StdFileSystem files;
  // The Corvane folder is not created by the fixture, so the first save must make it.
  std::string path = join_path(join_path(dir.path(), "Corvane"), "baseline_snapshot.json");
};

TEST_F(FileSnapshotStoreTest, SavesIntoAFreshFolderAndReplacesAtomically) {
  FileSnapshotStore store(files, path);
  EXPECT_EQ(store.load(), BaselineSnapshot{});  // no file yet
  // The second save shows that an existing file is replaced. Afterwards no temporary may remain
  // next to it.
  ASSERT_TRUE(store.save(BaselineSnapshot{}).ok());
  ASSERT_TRUE(store.save(kRecorded).ok());
  EXPECT_EQ(files.read_file(path).value(), kRecordedText);
  EXPECT_FALSE(files.is_regular_file(path + ".tmp"));
  EXPECT_EQ(store.load(), kRecorded);
}

TEST_F(FileSnapshotStoreTest, ACorruptFileReadsAsTheDefault) {
  FileSnapshotStore store(files, path);
  ASSERT_TRUE(files.create_directories(parent_path(path)).ok());
  // Truncated JSON, two raw bytes and an empty array each load as the default and never fail the
  // load.
  for (const char* text : {"{\"active_override\": tru", "\xFF\xFE", "[]"}) {
    ASSERT_TRUE(files.write_file(path, text, false).ok());
    EXPECT_EQ(store.load(), BaselineSnapshot{}) << text;
  }
}

TEST_F(FileSnapshotStoreTest, ADamagedFileIsReportedAndKeptBeforeAnySaveReplacesIt) {
  test::FakeClock clock;
  ASSERT_TRUE(files.create_directories(parent_path(path)).ok());
  // The kept name is the file name plus ".damaged-" and a stamp from the fake clock. A second
  // damaged file in the same second gets "-2" appended.
  const std::string kept_name = "baseline_snapshot.json.damaged-20261213_090507";
  const std::string kept = join_path(parent_path(path), kept_name);
  struct Case {
    const char* name;
    std::string text;
  } cases[] = {
      {"truncated", std::string(kRecordedText).substr(0, std::string(kRecordedText).size() / 2)},
      {"garbage", "\xFF\xFE garbage"},
      {"an impossible value",
       "{\"active_override\": true, \"scheme_guid_str\": \"\", "
       "\"gpu_locked\": false, \"ryzenadj_applied\": false, "
       "\"timestamp_unix\": -5}"},
  };
  // Each case first removes the kept copies of the previous case, so its first save gets the
  // unsuffixed name again.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    (void)files.remove_file(kept);
    (void)files.remove_file(kept + "-2");
    ASSERT_TRUE(files.write_file(path, c.text, false).ok());
    FileSnapshotStore store(files, path, clock);
    const SnapshotRead read = store.read();
    // read reports damage and falls back to the default snapshot; damage is no read failure.
    EXPECT_TRUE(read.damage.has_value());
    EXPECT_EQ(read.snapshot, BaselineSnapshot{});
    // The first save moves it aside; the damaged bytes survive under their new name.
    ASSERT_TRUE(store.save(BaselineSnapshot{}).ok());
    EXPECT_EQ(files.read_file(kept).value(), c.text);
    // A second damaged file of the same second never replaces the first kept one.
    ASSERT_TRUE(files.write_file(path, c.text + "x", false).ok());
    // A new store sees the rewritten file as fresh damage, and keep_damaged returns the name it
    // moved the file to.
    FileSnapshotStore again(files, path, clock);
    ASSERT_TRUE(again.read().damage.has_value());
    EXPECT_EQ(again.keep_damaged().value(), kept_name + "-2");
    EXPECT_EQ(files.read_file(kept).value(), c.text);
    EXPECT_EQ(files.read_file(kept + "-2").value(), c.text + "x");
  }
  // No file, or a good one, is no damage.
  (void)files.remove_file(path);
  EXPECT_FALSE(FileSnapshotStore(files, path, clock).read().damage.has_value());
  ASSERT_TRUE(files.write_file(path, kRecordedText, false).ok());
  EXPECT_EQ(FileSnapshotStore(files, path, clock).read().snapshot, kRecorded);
}

TEST_F(FileSnapshotStoreTest, ADamagedFileThatCannotBeKeptIsNotOverwritten) {
  test::FakeClock clock;
  ASSERT_TRUE(files.create_directories(parent_path(path)).ok());
  ASSERT_TRUE(files.write_file(path, "{\"active_override\": tru", false).ok());
  // Every name it could be kept under is taken by a folder.
  const std::string folder = parent_path(path);
  // A folder is made under the name damaged_file_name gives for each attempt from 1 to 10, with
  // the same fake local time the store will use.
  for (int attempt = 1; attempt <= 10; ++attempt) {
    ASSERT_TRUE(files
                    .create_directories(join_path(
                        folder, damaged_file_name("baseline_snapshot.json", clock.local, attempt)))
                    .ok());
  }
  FileSnapshotStore store(files, path, clock);
  ASSERT_TRUE(store.read().damage.has_value());
  // The save refuses rather than overwrite. Its error starts with the damage text, and the damaged
  // bytes stay at the path.
  const Status saved = store.save(kRecorded);
  ASSERT_FALSE(saved.ok());
  EXPECT_EQ(saved.error().rfind("baseline_snapshot.json is damaged and could not be kept aside", 0),
            0u)
      << saved.error();
  EXPECT_EQ(files.read_file(path).value(), "{\"active_override\": tru");
}

TEST_F(FileSnapshotStoreTest, FailuresNameTheStepAndLeaveTheOldFile) {
  // A regular file sits where the Corvane folder's parent should be, so that folder cannot be
  // created.
  const std::string blocker = join_path(dir.path(), "file");
  ASSERT_TRUE(files.write_file(blocker, "x", false).ok());
  FileSnapshotStore under_a_file(
      files, join_path(join_path(blocker, "Corvane"), "baseline_snapshot.json"));
  const Status failed = under_a_file.save(kRecorded);
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().rfind(
                "Failed to create snapshot directory " + join_path(blocker, "Corvane") + ": ", 0),
            0u)
      << failed.error();

  FileSnapshotStore store(files, path);
  ASSERT_TRUE(store.save(kRecorded).ok());
  ASSERT_TRUE(files.create_directories(path + ".tmp").ok());  // the temporary name is taken
  const Status blocked = store.save(BaselineSnapshot{});
  ASSERT_FALSE(blocked.ok());
  EXPECT_EQ(blocked.error().rfind("Failed to create temp snapshot " + path + ".tmp: ", 0), 0u)
      << blocked.error();
  // A failed save leaves the earlier good file untouched.
  EXPECT_EQ(files.read_file(path).value(), kRecordedText);

  BaselineSnapshot unwritable = kRecorded;
  // A scheme text the serializer rejects fails with its own prefix, distinct from the disk steps
  // above.
  unwritable.scheme_guid_str = "\xFF";
  const Status bad_text = store.save(unwritable);
  ASSERT_FALSE(bad_text.ok());
  EXPECT_EQ(bad_text.error().rfind("Failed to serialize baseline snapshot: ", 0), 0u)
      << bad_text.error();
}

TEST_F(FileSnapshotStoreTest, WhatCannotBeReadIsDamageNeverNoFile) {
  test::FakeClock clock;
  ASSERT_TRUE(files.create_directories(parent_path(path)).ok());
  struct Case {
    const char* name;
    bool folder;
    bool denied;  // else only its reading fails
    const char* damage;
  } cases[] = {
      {"a file another program holds", false, false, "could not be read: The process cannot"},
      {"a file that may not even be looked at", false, true,
       "could not be read: The process cannot"},
      {"a folder", true, false, "a folder is in its place"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    (void)files.remove_file(path);
    // A new fake disk per case over the same real folder. denied and unreadable differ in how
    // early access fails, yet both give the same read error text, while a folder gives its own.
    test::FaultyDisk disk;
    if (c.folder) {
      ASSERT_TRUE(files.create_directories(path).ok());
    } else {
      ASSERT_TRUE(files.write_file(path, kRecordedText, false).ok());
      (c.denied ? disk.denied : disk.unreadable).insert(path);
    }
    FileSnapshotStore store(disk, path, clock);
    const SnapshotRead read = store.read();
    ASSERT_TRUE(read.damage.has_value()) << "a file that recorded a write must not read as none";
    EXPECT_EQ(read.damage->rfind(c.damage, 0), 0u) << *read.damage;
    // Neither an unreadable file nor a folder can be kept aside. save then refuses, so what was
    // found stays as found.
    EXPECT_FALSE(store.keep_damaged().ok());
    EXPECT_FALSE(store.save(BaselineSnapshot{}).ok()) << "what could not be kept stays";
    if (c.folder) {
      EXPECT_FALSE(files.is_regular_file(path));
      ASSERT_TRUE(files.remove_file(path).ok());
    } else {
      EXPECT_EQ(files.read_file(path).value(), kRecordedText);
    }
  }
}

// A file that is there but cannot be read (held open, or not this user's to open) is
// unread, not damaged: no copy is kept, and no save replaces it, not even once it could be
// read again, until a read has taken it. A folder in its place is damage.
TEST_F(FileSnapshotStoreTest, AFileThatCannotBeReadIsUnreadAndNotReplacedBeforeARead) {
  test::FakeClock clock;
  ASSERT_TRUE(files.create_directories(parent_path(path)).ok());
  // For each fault: read reports unread, save refuses, the fault clears, save still refuses, and
  // then a fresh read takes the file and save succeeds.
  for (const bool denied : {false, true}) {
    SCOPED_TRACE(denied ? "may not be looked at" : "held by another program");
    ASSERT_TRUE(files.write_file(path, kRecordedText, false).ok());
    test::FaultyDisk disk;
    (denied ? disk.denied : disk.unreadable).insert(path);
    FileSnapshotStore store(disk, path, clock);
    const SnapshotRead read = store.read();
    EXPECT_TRUE(read.unread);
    const Status refused = store.save(BaselineSnapshot{});
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(),
              "baseline_snapshot.json could not be read: The process cannot access the file "
              "because it is being used by another process. (os error 32); it is not replaced "
              "before it has been read");
    // Clearing the fault alone does not unblock saving. The store keeps the file as unread until
    // read is called again.
    disk.unreadable.clear();
    disk.denied.clear();
    EXPECT_FALSE(store.save(BaselineSnapshot{}).ok()) << "let go, but not read yet";
    EXPECT_EQ(files.read_file(path).value(), kRecordedText);
    // The folder holds only the original file: no temporary and no kept copy was made.
    for (const auto& entry : std::filesystem::directory_iterator(parent_path(path)))
      EXPECT_EQ(entry.path().filename().string(), "baseline_snapshot.json");

    const SnapshotRead again = store.read();
    EXPECT_FALSE(again.unread);
    EXPECT_FALSE(again.damage.has_value());
    EXPECT_EQ(again.snapshot, kRecorded);
    EXPECT_TRUE(store.save(BaselineSnapshot{}).ok());
  }
  (void)files.remove_file(path);
  // A folder at the path is damage and not unread, so it follows the damage rules.
  ASSERT_TRUE(files.create_directories(path).ok());
  FileSnapshotStore store(files, path, clock);
  const SnapshotRead folder = store.read();
  EXPECT_TRUE(folder.damage.has_value());
  EXPECT_FALSE(folder.unread);
}

TEST_F(FileSnapshotStoreTest, AKillAtAnyMomentLeavesTheDamagedFileOrItsReplacement) {
  test::FakeClock clock;
  // Truncated JSON, so every start reads it as damage.
  const std::string damaged = "{\"active_override\": tr";
  const std::string kept =
      join_path(parent_path(path), damaged_file_name("baseline_snapshot.json", clock.local));
  BaselineSnapshot replacement;  // as the recovery of a damaged snapshot writes it
  replacement.active_override = true;
  int crash_after = 0;
  // Each pass lets the fake disk make crash_after changes and fail every later one, as if the
  // process were killed after that step. The loop raises crash_after until a pass completes with
  // changes to spare.
  for (;; ++crash_after) {
    SCOPED_TRACE(crash_after);
    (void)files.remove_file(kept);
    ASSERT_TRUE(files.create_directories(parent_path(path)).ok());
    ASSERT_TRUE(files.write_file(path, damaged, false).ok());
    test::FaultyDisk disk;
    disk.changes_left = crash_after;
    FileSnapshotStore store(disk, path, clock);
    ASSERT_TRUE(store.read().damage.has_value());
    (void)store.keep_damaged();
    (void)store.save(replacement);

    // The next start finds the damage again, or the replacement and the kept copy.
    const SnapshotRead next = FileSnapshotStore(files, path, clock).read();
    // Either the damaged bytes are still at the path, or the replacement is there and the kept
    // copy holds the damaged bytes. No crash point may lose them.
    if (next.damage) {
      EXPECT_EQ(files.read_file(path).value(), damaged);
    } else {
      EXPECT_EQ(next.snapshot, replacement);
      EXPECT_EQ(files.read_file(kept).value_or(""), damaged);
    }
    if (disk.changes_left != 0) break;  // the run ended before the crash came
  }
  EXPECT_GE(crash_after, 4) << "copy written and renamed, replacement written and renamed";
}

// A disk whose temporary files fail at one step of their write, after leaving part of
// the file behind (except when they could not be created at all).
class FailingTempWrites final : public StdFileSystem {
 public:
  // Paths ending in .tmp fail at the chosen step, and every other path goes to the real file
  // system. The rename target is therefore never harmed.
  explicit FailingTempWrites(WriteFileFailure::Step step) : step_(step) {}
  std::optional<WriteFileFailure> write_file_steps(const std::string& path, std::string_view bytes,
                                                   bool flush) override {
    if (!path.ends_with(".tmp")) return StdFileSystem::write_file_steps(path, bytes, flush);
    // Past the create step a one-byte partial file is left behind, so the store must delete it
    // itself.
    if (step_ != WriteFileFailure::Step::Create) {
      (void)StdFileSystem::write_file_steps(path, "{", false);
    }
    return WriteFileFailure{step_, "Disk on fire"};
  }

 private:
  WriteFileFailure::Step step_;
};

TEST_F(FileSnapshotStoreTest, EachStepOfTheTemporaryFileHasItsOwnText) {
  using Step = WriteFileFailure::Step;
  const std::pair<Step, const char*> cases[] = {
      {Step::Create, "Failed to create temp snapshot "},
      {Step::Write, "Failed to write temp snapshot "},
      {Step::Flush, "Failed to sync temp snapshot "},
  };
  // A good file is saved first, so each failure can be checked to leave it intact.
  ASSERT_TRUE(FileSnapshotStore(files, path).save(kRecorded).ok());
  for (const auto& [step, prefix] : cases) {
    FailingTempWrites failing(step);
    const Status saved = FileSnapshotStore(failing, path).save(BaselineSnapshot{});
    ASSERT_FALSE(saved.ok());
    // Each message is the step's prefix, the temporary's path and the disk's own error text.
    EXPECT_EQ(saved.error(), prefix + path + ".tmp: Disk on fire");
    EXPECT_EQ(files.read_file(path).value(), kRecordedText) << prefix;
    EXPECT_FALSE(files.is_regular_file(path + ".tmp")) << prefix << "the temporary file is removed";
  }
}

}  // namespace
}  // namespace corvane

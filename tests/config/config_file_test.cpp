/*
 * Exercises config.json: the byte-exact default text, round trips, which broken texts load as
 * defaults, clamping, saving through a temporary file, keeping rejected files aside under stamped
 * names, waiting out a held file, and the per-user and portable folder rules. The ConfigFile
 * fixture points a fake environment into a temporary folder and calls save_config and load_config
 * on the real file system; HeldConfigFile swaps in a disk that can fail reads or moves and drives
 * ConfigStore, recording its sleeps instead of sleeping.
 */
#include "config/config_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <vector>

#include "config/config_json.h"
#include "json/json_values.h"
#include "platform/paths.h"
#include "platform/posix/std_file_system.h"
#include "support/default_config_text.h"
#include "support/fake_clock.h"
#include "support/fake_environment.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

// Only the first match is replaced; a missing pattern fails the test yet returns the text
// unchanged, so the case still runs.
std::string replaced(std::string text, std::string_view from, std::string_view to) {
  const auto at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// ASCII text as a Windows editor saves it in UTF-16.
std::string utf16(std::string_view ascii, bool little_endian, bool mark) {
  std::string out;
  if (mark) out = little_endian ? "\xFF\xFE" : "\xFE\xFF";
  for (char c : ascii) {
    out += little_endian ? c : '\0';
    out += little_endian ? '\0' : c;
  }
  return out;
}

// The root as an array of the first `count` fields (an eighth is an extra value).
std::string array_root(const AppConfig& c, int count) {
  json::Writer w;
  w.begin_array();
  json::write_value(w, c.active_preset_name);
  json::write_value(w, c.palette);
  json::write_value(w, c.pattern);
  json::write_value(w, c.a11y);
  json::write_value(w, c.tuning);
  json::write_value(w, c.algo);
  if (count >= 7) json::write_value(w, c.system);
  if (count >= 8) w.write_uint(1);
  w.end_array();
  // value() takes the finished text out of the writer's Result, so the helper is only meant for
  // writes that succeed.
  return std::move(w).finish().value();
}

class ConfigFile : public testing::Test {
 protected:
  // Both known folders sit inside the temporary directory, so the tests never touch the user's
  // real config.
  ConfigFile() {
    env.roaming = join_path(dir.path(), "roaming");
    env.local = join_path(dir.path(), "local");
  }

  // false selects the per-user rule, not the portable one.
  std::string path() const { return config_file_path(env, false); }
  std::string folder() const { return parent_path(path()); }
  void put(const std::string& file, std::string_view bytes) {
    ASSERT_TRUE(fs.create_directories(parent_path(file)).ok());
    ASSERT_TRUE(fs.write_file(file, bytes, false).ok());
  }
  std::string read(const std::string& file) const {
    return fs.read_file(file).value_or("<missing>");
  }
  Status save(const AppConfig& config) {
    return save_config(
        config, fs, env, false, [this](std::string_view line) { log.emplace_back(line); }, clock);
  }
  AppConfig load() const { return load_config(fs, env, false); }
  // The n-th file kept aside at the fake clock's time (09:05:07 on 13 December 2026).
  std::string kept(int n) const {
    // The first file kept aside has the bare stamped name; later ones with the same stamp end in
    // -2, -3 and so on.
    const std::string name = join_path(folder(), "config.json.rejected-20261213_090507");
    return n == 1 ? name : name + "-" + std::to_string(n);
  }

  test::TempDir dir;
  test::FakeEnvironment env;
  test::FakeClock clock;
  StdFileSystem fs;
  std::vector<std::string> log;
};

TEST_F(ConfigFile, DefaultConfigIsWrittenByteForByte) {
  ASSERT_TRUE(save(AppConfig::defaults()).ok());
  EXPECT_EQ(read(path()), test::default_config_json_text());
  EXPECT_EQ(*config_to_json(AppConfig::defaults()), test::default_config_json_text());
  EXPECT_FALSE(fs.is_regular_file(path() + ".tmp"));
  EXPECT_TRUE(log.empty());
}

TEST_F(ConfigFile, SavedConfigurationLoadsEqual) {
  ASSERT_TRUE(save(AppConfig::defaults()).ok());
  EXPECT_EQ(load(), AppConfig::defaults());

  AppConfig changed;
  changed.active_preset_name = "Imported Custom \"\xC3\xA9\"";
  changed.palette.focus_ring = {0, 255, 1};
  changed.pattern.opacity = 0.3f;
  changed.a11y.reduced_motion_override = false;
  changed.tuning.control_mode = ControlMode::LiveHardware;
  changed.tuning.policy = ThermalPolicy::MaxCooling;
  changed.tuning.manual_gpu_cap_pct = 97.3f;
  changed.algo.poll_interval_ms = 2500;
  changed.system.ryzenadj_path = "C:\\Tools\\ryzenadj.exe";
  ASSERT_TRUE(save(changed).ok());
  EXPECT_NE(read(path()).find(R"("ryzenadj_path": "C:\\Tools\\ryzenadj.exe")"), std::string::npos);
  EXPECT_EQ(load(), changed);
}

TEST_F(ConfigFile, MissingFileGivesDefaultsAndCreatesNothing) {
  EXPECT_EQ(load(), AppConfig::defaults());
  EXPECT_FALSE(std::filesystem::exists(folder()));
}

struct LoadCase {
  const char* name;
  std::function<std::string(const std::string& marked)> text;
  // A null expect means the whole file was ignored and the defaults, with poll_interval_ms 1000,
  // are expected.
  std::function<void(AppConfig&)> expect;  // applied to the defaults; null: the defaults
};

// Every text starts from the default file with poll_interval_ms 2000, so a file that is
// ignored is told apart from one that loads.
class LoadCases : public ConfigFile, public testing::WithParamInterface<LoadCase> {};

TEST_P(LoadCases, LoadAsDocumented) {
  const std::string marked = replaced(test::default_config_json_text(),
                                      "\"poll_interval_ms\": 1000", "\"poll_interval_ms\": 2000");
  // Each case turns the marked default text into the text under test.
  const std::string text = GetParam().text(marked);
  put(path(), text);
  AppConfig expected;
  if (GetParam().expect) GetParam().expect(expected);
  EXPECT_EQ(load(), expected) << GetParam().name;
  // Loading must neither rewrite nor move the file, even when it rejects it.
  EXPECT_EQ(read(path()), text) << "loading never writes";
  EXPECT_FALSE(fs.is_regular_file(kept(1)));
}

const auto kPoll2000 = [](AppConfig& c) { c.algo.poll_interval_ms = 2000; };
const auto kIgnored = std::function<void(AppConfig&)>();

INSTANTIATE_TEST_SUITE_P(
    Files, LoadCases,
    testing::Values(
        LoadCase{"marked", [](const std::string& m) { return m; }, kPoll2000},
        LoadCase{"unknown keys",
                 [](const std::string& m) {
                   // Extra keys at the root and inside a nested object are skipped, and the rest
                   // still loads.
                   return replaced(replaced(m, "{\n", "{\n  \"zzz\": [1, {\"a\": null}],\n"),
                                   "\"enabled\": true,", "\"enabled\": true, \"later\": \"x\",");
                 },
                 kPoll2000},
        LoadCase{"missing key",
                 [](const std::string& m) { return replaced(m, "\"close_to_tray\": true,", ""); },
                 kIgnored},
        LoadCase{"duplicate key",
                 [](const std::string& m) {
                   // A repeated key rejects the whole file instead of letting one value win.
                   return replaced(m, "\"policy\": \"AutoAdaptive\",",
                                   "\"policy\": \"AutoAdaptive\", \"policy\": \"MaxCooling\",");
                 },
                 kIgnored},
        LoadCase{"fraction in an integer",
                 [](const std::string& m) {
                   // 15.0 is a number with a fraction where an integer is wanted, and that alone
                   // rejects the file.
                   return replaced(m, "\"boot_grace_seconds\": 15", "\"boot_grace_seconds\": 15.0");
                 },
                 kIgnored},
        LoadCase{
            "variant name in the wrong case",
            [](const std::string& m) { return replaced(m, "\"Simulation\"", "\"simulation\""); },
            kIgnored},
        LoadCase{"variant as an object",
                 [](const std::string& m) {
                   // An enum value may also be written as an object holding one key named after
                   // the variant, with a null value.
                   return replaced(m, "\"Simulation\"", "{\"LiveHardware\": null}");
                 },
                 [](AppConfig& c) {
                   kPoll2000(c);
                   c.tuning.control_mode = ControlMode::LiveHardware;
                 }},
        LoadCase{"text after the root", [](const std::string& m) { return m + "\n}"; }, kIgnored},
        LoadCase{"whitespace after the root", [](const std::string& m) { return m + "\r\n\n  "; },
                 kPoll2000},
        LoadCase{"UTF-8 byte-order mark", [](const std::string& m) { return "\xEF\xBB\xBF" + m; },
                 kPoll2000},
        LoadCase{"two byte-order marks",
                 [](const std::string& m) { return "\xEF\xBB\xBF\xEF\xBB\xBF" + m; }, kIgnored},
        LoadCase{"byte-order mark inside",
                 [](const std::string& m) { return replaced(m, "{\n", "{\n\xEF\xBB\xBF"); },
                 kIgnored},
        LoadCase{"UTF-16 LE with its mark",
                 [](const std::string& m) { return utf16(m, true, true); }, kIgnored},
        LoadCase{"UTF-16 BE with its mark",
                 [](const std::string& m) { return utf16(m, false, true); }, kIgnored},
        LoadCase{"UTF-16 LE without a mark",
                 [](const std::string& m) { return utf16(m, true, false); }, kIgnored},
        LoadCase{"invalid UTF-8",
                 [](const std::string& m) {
                   // The byte 0xFF is never valid in UTF-8, so one bad byte inside a string
                   // rejects the whole file.
                   return replaced(m, "\"ryzenadj_path\": \"\"",
                                   "\"ryzenadj_path\": \"C:\\\\\xFF\"");
                 },
                 kIgnored},
        LoadCase{"empty file", [](const std::string&) { return std::string(); }, kIgnored},
        LoadCase{"reduced motion missing",
                 [](const std::string& m) {
                   // This key may be left out; the setting then keeps its default of null.
                   return replaced(m, "\"reduced_motion_override\": null,", "");
                 },
                 kPoll2000},
        LoadCase{"reduced motion true",
                 [](const std::string& m) {
                   return replaced(m, "\"reduced_motion_override\": null",
                                   "\"reduced_motion_override\": true");
                 },
                 [](AppConfig& c) {
                   kPoll2000(c);
                   c.a11y.reduced_motion_override = true;
                 }},
        LoadCase{"out of range values are clamped",
                 [](const std::string& m) {
                   // Out-of-range values are clamped, not rejected: poll 50 becomes 500 and the
                   // floor of 20 becomes 0, and the manual CPU undervolt is expected to be 0 as
                   // well.
                   return replaced(
                       replaced(m, "\"poll_interval_ms\": 2000", "\"poll_interval_ms\": 50"),
                       "\"cpu_safe_floor_mv\": -110", "\"cpu_safe_floor_mv\": 20");
                 },
                 [](AppConfig& c) {
                   c.algo.poll_interval_ms = 500;
                   c.tuning.cpu_safe_floor_mv = 0;
                   c.tuning.manual_cpu_uv_mv = 0;
                 }},
        LoadCase{"integer beyond its type",
                 [](const std::string& m) {
                   // −2147483649 is one below the 32-bit minimum; a number that does not fit its
                   // type is rejected, not clamped.
                   return replaced(m, "\"cpu_safe_floor_mv\": -110",
                                   "\"cpu_safe_floor_mv\": -2147483649");
                 },
                 kIgnored},
        LoadCase{"colour channel 256",
                 [](const std::string& m) { return replaced(m, "17,", "256,"); }, kIgnored},
        LoadCase{"array root of seven",
                 [](const std::string&) {
                   AppConfig c;
                   kPoll2000(c);
                   // An array root with all seven fields in order is taken like an object root.
                   return array_root(c, 7);
                 },
                 kPoll2000},
        LoadCase{"array root of six",
                 [](const std::string&) {
                   AppConfig c;
                   kPoll2000(c);
                   return array_root(c, 6);
                 },
                 kIgnored},
        LoadCase{"array root of eight",
                 [](const std::string&) {
                   AppConfig c;
                   kPoll2000(c);
                   return array_root(c, 8);
                 },
                 kIgnored}));

// The unknown key is dropped on load, so saving gives back the exact default text; the file was
// accepted, so nothing is logged.
TEST_F(ConfigFile, UnknownKeyDisappearsAtTheNextSave) {
  put(path(), replaced(test::default_config_json_text(), "{\n", "{\n  \"zzz\": 1,\n"));
  ASSERT_TRUE(save(load()).ok());
  EXPECT_EQ(read(path()), test::default_config_json_text());
  EXPECT_TRUE(log.empty());
}

TEST_F(ConfigFile, ConfigFolderBlockedByAFile) {
  // The roaming folder is a regular file, so creating the config folder fails and the operating
  // system's error is quoted.
  put(join_path(dir.path(), "roaming"), "not a folder");
  const Status saved = save(AppConfig::defaults());
  ASSERT_FALSE(saved.ok());
  EXPECT_EQ(saved.error().rfind("create config dir failed: ", 0), 0u) << saved.error();
  EXPECT_NE(saved.error().find("(os error"), std::string::npos) << saved.error();
}

TEST_F(ConfigFile, TargetThatIsAFolderFailsTheRename) {
  // A folder where config.json goes makes the final rename fail after the temporary file was
  // written.
  ASSERT_TRUE(fs.create_directories(path()).ok());
  const Status saved = save(AppConfig::defaults());
  ASSERT_FALSE(saved.ok());
  EXPECT_EQ(saved.error().rfind("rename config: ", 0), 0u) << saved.error();
  EXPECT_NE(saved.error().find("(os error"), std::string::npos) << saved.error();
  EXPECT_FALSE(fs.is_regular_file(path() + ".tmp")) << "the temporary file is removed";
}

TEST_F(ConfigFile, FailedSaveLeavesTheOldFileIntact) {
  AppConfig old_config;
  old_config.algo.boot_grace_seconds = 30;
  ASSERT_TRUE(save(old_config).ok());
  const std::string old_text = read(path());
  // A folder at the temporary path fails the write before any rename, so the old file must stay
  // byte-identical and still load.
  ASSERT_TRUE(fs.create_directories(path() + ".tmp").ok());  // the temporary file cannot be written
  const Status saved = save(AppConfig::defaults());
  ASSERT_FALSE(saved.ok());
  EXPECT_EQ(saved.error().rfind("write temp config: ", 0), 0u) << saved.error();
  EXPECT_EQ(read(path()), old_text);
  EXPECT_EQ(load(), old_config);
}

TEST_F(ConfigFile, RejectedFileIsKeptAsideAtTheFirstSave) {
  // The default text plus " x" has trailing characters and is rejected; the log gives the position
  // of the x.
  const std::string broken = test::default_config_json_text() + " x";
  put(path(), broken);
  EXPECT_EQ(load(), AppConfig::defaults());

  // The first save after a rejected load moves the old file aside before writing, so the user's
  // text is never lost.
  ASSERT_TRUE(save(AppConfig::defaults()).ok());
  EXPECT_EQ(read(path()), test::default_config_json_text());
  EXPECT_EQ(read(kept(1)), broken);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0],
            "config.json was rejected (trailing characters at line 154 column 3); "
            "kept it as config.json.rejected-20261213_090507");

  // The file now on disk was accepted, so a later save only replaces it.
  ASSERT_TRUE(save(AppConfig::defaults()).ok());  // the new file is fine: nothing more moves
  EXPECT_EQ(read(kept(1)), broken);
  EXPECT_FALSE(fs.is_regular_file(kept(2)));
  EXPECT_EQ(log.size(), 1u);
}

TEST_F(ConfigFile, EachRejectedFileIsKeptBesideTheEarlierOnes) {
  // An earlier rejected file already holds the first name, so the new ones take -2 and -3 and none
  // is overwritten.
  put(kept(1), "an older rejected file");
  for (const char* broken : {"{ first", "{ second"}) {
    put(path(), broken);
    ASSERT_TRUE(save(AppConfig::defaults()).ok()) << broken;
  }
  EXPECT_EQ(read(kept(1)), "an older rejected file");
  EXPECT_EQ(read(kept(2)), "{ first");
  EXPECT_EQ(read(kept(3)), "{ second");
  EXPECT_EQ(read(path()), test::default_config_json_text());
}

TEST_F(ConfigFile, AcceptedFileIsReplacedWithoutKeepingIt) {
  // Poll 1 is out of range but only clamped; the file counts as accepted, so it is replaced
  // without being kept or logged.
  put(path(), replaced(test::default_config_json_text(), "\"poll_interval_ms\": 1000",
                       "\"poll_interval_ms\": 1"));
  ASSERT_TRUE(save(AppConfig::defaults()).ok());
  EXPECT_FALSE(fs.is_regular_file(kept(1)));
  EXPECT_TRUE(log.empty());
}

// A disk on which config.json cannot be read a given number of times (a scanner holds
// it) and on which moving a file aside may be refused.
class HeldConfigDisk final : public StdFileSystem {
 public:
  // Only paths ending in config.json fail, and only for the first failing_reads calls; the counter
  // is mutable because read_file is const.
  Result<std::string> read_file(const std::string& path) const override {
    if (path.ends_with("config.json") && failed_reads < failing_reads) {
      ++failed_reads;
      return make_error("The process cannot access the file (os error 32)");
    }
    return StdFileSystem::read_file(path);
  }
  Status replace_file(const std::string& from, const std::string& to) override {
    // Only moves to a rejected name are refused, so the normal temporary-file rename still works.
    if (refuse_moves && to.find(".rejected-") != std::string::npos)
      return make_error("Access is denied (os error 5)");
    return StdFileSystem::replace_file(from, to);
  }
  int failing_reads = 0;
  mutable int failed_reads = 0;
  bool refuse_moves = false;
};

class HeldConfigFile : public ConfigFile {
 protected:
  ConfigStore store(HeldConfigDisk& held) {
    // The sleep callback records each delay, so retries can be counted without the test waiting.
    return ConfigStore(
        held, env, false, clock, [this](std::string_view line) { log.emplace_back(line); },
        [this](std::chrono::milliseconds delay) { sleeps.push_back(delay); });
  }
  HeldConfigDisk disk;
  std::vector<std::chrono::milliseconds> sleeps;
};

TEST_F(HeldConfigFile, ShortHoldAtStartIsWaitedOut) {
  AppConfig mine;
  mine.algo.boot_grace_seconds = 42;
  put(path(), *config_to_json(mine));
  // One fewer failure than attempts lets the last attempt succeed, with one sleep between each
  // pair of attempts.
  disk.failing_reads = kConfigReadAttempts - 1;
  auto file = store(disk);
  EXPECT_EQ(file.load(), mine);
  EXPECT_EQ(sleeps,
            std::vector<std::chrono::milliseconds>(kConfigReadAttempts - 1, kConfigReadRetryDelay));
  ASSERT_TRUE(file.save(mine).ok());
  // A file read after waiting counts as accepted, so saving keeps nothing aside and logs nothing.
  EXPECT_FALSE(fs.is_regular_file(kept(1)));
  EXPECT_TRUE(log.empty());
}

TEST_F(HeldConfigFile, FileUnreadableAtStartIsKeptBeforeTheFirstSave) {
  AppConfig mine;
  mine.algo.boot_grace_seconds = 42;
  mine.system.autostart_with_windows = false;
  const std::string text = *config_to_json(mine);
  put(path(), text);
  // Every attempt fails: the load gives defaults after attempts − 1 sleeps, with none after the
  // last attempt.
  disk.failing_reads = kConfigReadAttempts;
  auto file = store(disk);
  EXPECT_EQ(file.load(), AppConfig::defaults());
  EXPECT_EQ(sleeps.size(), static_cast<std::size_t>(kConfigReadAttempts - 1));

  // Readable again by the time of the first save: the user's file is still not lost.
  ASSERT_TRUE(file.save(AppConfig::defaults()).ok());
  EXPECT_EQ(read(kept(1)), text);
  EXPECT_EQ(read(path()), test::default_config_json_text());
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0],
            "config.json was rejected (could not be read at start: The process cannot access the "
            "file (os error 32)); kept it as config.json.rejected-20261213_090507");
}

TEST_F(HeldConfigFile, RejectedFileThatCannotBeMovedIsNotOverwritten) {
  put(path(), "{ broken");
  disk.refuse_moves = true;
  auto file = store(disk);
  (void)file.load();
  for (int i = 0; i < 2; ++i) {
    // Each save fails with the refused move instead of writing over the broken file.
    const Status saved = file.save(AppConfig::defaults());
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.error(), "rename config: Access is denied (os error 5)");
  }
  EXPECT_EQ(read(path()), "{ broken");
  EXPECT_FALSE(fs.is_regular_file(path() + ".tmp"));
  // The same failure on the second save adds no log line.
  ASSERT_EQ(log.size(), 1u) << "reported once";
  EXPECT_EQ(log[0],
            "config.json was rejected (key must be a string at line 1 column 3) and could not be "
            "moved to config.json.rejected-20261213_090507 (Access is denied (os error 5)); it was "
            "not overwritten");
}

TEST_F(HeldConfigFile, AtStartARejectedFileIsKeptAsideNamedAndLoggedBeforeAnySave) {
  const std::string text = utf16(test::default_config_json_text(), true, true);
  put(path(), text);
  auto file = store(disk);
  EXPECT_EQ(file.load(), AppConfig::defaults());
  // keep_rejected moves a rejected file aside at start without a save and returns the name it was
  // given.
  const Result<std::optional<std::string>> kept_now = file.keep_rejected();
  ASSERT_TRUE(kept_now.ok()) << kept_now.error();
  EXPECT_EQ(*kept_now, "config.json.rejected-20261213_090507");
  EXPECT_EQ(read(kept(1)), text);
  // The rejected file was moved, not copied, so no config.json is left.
  EXPECT_FALSE(fs.is_regular_file(path()));
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0],
            "config.json was rejected (text is UTF-16 LE (byte-order mark FF FE), expected UTF-8 "
            "at line 1 column 1); kept it as config.json.rejected-20261213_090507");
  EXPECT_EQ(rejected_config_notice(kept_now),
            "config.json could not be read and was kept as config.json.rejected-20261213_090507; "
            "defaults are in use.");

  // The rejected file was already kept, so this save writes fresh and adds no entry.
  ASSERT_TRUE(file.save(AppConfig::defaults()).ok());  // nothing left to keep
  EXPECT_FALSE(fs.is_regular_file(kept(2)));
  EXPECT_EQ(log.size(), 1u);
  // Once the file is kept, a second call has nothing left to move.
  EXPECT_EQ(file.keep_rejected().value(), std::nullopt);
}

TEST_F(HeldConfigFile, AtStartAGoodOrMissingFileKeepsNothing) {
  auto missing = store(disk);
  (void)missing.load();
  // A missing file is not a rejected one, so nothing is kept and no notice is made.
  EXPECT_EQ(missing.keep_rejected().value(), std::nullopt);
  put(path(), test::default_config_json_text());
  auto good = store(disk);
  (void)good.load();
  const Result<std::optional<std::string>> kept_now = good.keep_rejected();
  EXPECT_EQ(kept_now.value(), std::nullopt);
  EXPECT_EQ(rejected_config_notice(kept_now), std::nullopt);
  EXPECT_TRUE(fs.is_regular_file(path()));
  EXPECT_TRUE(log.empty());
}

TEST_F(HeldConfigFile, AtStartAFileThatCannotBeMovedIsReportedOnceAndKeptSafe) {
  put(path(), "{ broken");
  disk.refuse_moves = true;
  auto file = store(disk);
  (void)file.load();
  // The refused move comes back as an error, which the notice turns into a warning that changes
  // are not saved.
  const Result<std::optional<std::string>> kept_now = file.keep_rejected();
  ASSERT_FALSE(kept_now.ok());
  EXPECT_EQ(rejected_config_notice(kept_now),
            "config.json could not be read and could not be moved aside (Access is denied (os "
            "error 5)); defaults are in use and changes are not saved.");
  // Saving stays refused, so the broken file is still there afterwards.
  EXPECT_FALSE(file.save(AppConfig::defaults()).ok());
  EXPECT_EQ(read(path()), "{ broken");
  EXPECT_EQ(log.size(), 1u) << "reported once";
}

TEST_F(HeldConfigFile, SavesThatAlwaysFailAreLoggedOnceAndLeaveNoTemporaryFile) {
  // A folder at config.json fails every rename, and loading it does not retry.
  ASSERT_TRUE(fs.create_directories(path()).ok());  // a folder named config.json
  auto file = store(disk);
  EXPECT_EQ(file.load(), AppConfig::defaults());
  for (int i = 0; i < 3; ++i) {
    const Status saved = file.save(AppConfig::defaults());
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.error().rfind("rename config: ", 0), 0u) << saved.error();
  }
  EXPECT_FALSE(fs.is_regular_file(path() + ".tmp"));
  // Repeated failures of the same save are logged only once.
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].rfind("config.json could not be saved: rename config: ", 0), 0u) << log[0];
  EXPECT_TRUE(sleeps.empty()) << "a folder is no file to wait for";
}

TEST(ConfigFolders, PortableModeKeepsConfigBesideTheExecutable) {
  test::FakeEnvironment env;
  env.exe_path = "/opt/Apps/X/corvane";
  env.roaming = "/home/u/.config";
  env.local = "/home/u/.local/share";
  // Portable mode puts CorvaneData beside the executable; otherwise the path is built under the
  // roaming folder.
  EXPECT_EQ(config_file_path(env, true), "/opt/Apps/X/CorvaneData/config.json");
  EXPECT_EQ(config_file_path(env, false), "/home/u/.config/corvane/Corvane/config/config.json");
  env.exe_path.reset();  // no executable path: the per-user rule
  // With no executable path, portable mode falls back to the per-user rule.
  EXPECT_EQ(config_file_path(env, true), "/home/u/.config/corvane/Corvane/config/config.json");
  env.local.reset();  // one known folder missing: the current directory
  // With the local folder unknown, even the per-user rule falls back to the current directory, so
  // both known folders are needed.
  EXPECT_EQ(config_file_path(env, false), "./config.json");
}

TEST(ConfigFolders, PortableSaveAndLoad) {
  test::TempDir dir;
  test::FakeEnvironment env;
  env.exe_path = join_path(join_path(dir.path(), "App"), "corvane");
  StdFileSystem fs;
  AppConfig config;
  config.system.close_to_tray = false;
  // Only the roaming and local folders are left unset; portable mode needs just the executable
  // path, and the folder beside it is created on save.
  ASSERT_TRUE(save_config(config, fs, env, true, [](std::string_view) {}).ok());
  EXPECT_TRUE(fs.is_regular_file(
      join_path(join_path(join_path(dir.path(), "App"), "CorvaneData"), "config.json")));
  EXPECT_EQ(load_config(fs, env, true), config);
}

}  // namespace
}  // namespace corvane

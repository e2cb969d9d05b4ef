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
#include "support/fake_environment.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

std::string replaced(std::string text, std::string_view from, std::string_view to) {
  const auto at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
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
  return std::move(w).finish().value();
}

class ConfigFile : public testing::Test {
 protected:
  ConfigFile() {
    env.roaming = join_path(dir.path(), "roaming");
    env.local = join_path(dir.path(), "local");
  }

  std::string path() const { return config_file_path(env, false); }
  std::string folder() const { return parent_path(path()); }
  void put(const std::string& file, std::string_view bytes) {
    ASSERT_TRUE(fs.create_directories(parent_path(file)).ok());
    ASSERT_TRUE(fs.write_file(file, bytes, false).ok());
  }
  std::string read(const std::string& file) const { return fs.read_file(file).value_or("<missing>"); }
  Status save(const AppConfig& config) {
    return save_config(config, fs, env, false, [this](std::string_view line) { log.emplace_back(line); });
  }
  AppConfig load() const { return load_config(fs, env, false); }

  test::TempDir dir;
  test::FakeEnvironment env;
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
  std::function<void(AppConfig&)> expect;  // applied to the defaults; null: the defaults
};

// Every text starts from the default file with poll_interval_ms 2000, so a file that is
// ignored is told apart from one that loads.
class LoadCases : public ConfigFile, public testing::WithParamInterface<LoadCase> {};

TEST_P(LoadCases, LoadAsDocumented) {
  const std::string marked =
      replaced(test::default_config_json_text(), "\"poll_interval_ms\": 1000", "\"poll_interval_ms\": 2000");
  const std::string text = GetParam().text(marked);
  put(path(), text);
  AppConfig expected;
  if (GetParam().expect) GetParam().expect(expected);
  EXPECT_EQ(load(), expected) << GetParam().name;
  EXPECT_EQ(read(path()), text) << "loading never writes";
  EXPECT_FALSE(fs.is_regular_file(path() + ".rejected"));
}

const auto kPoll2000 = [](AppConfig& c) { c.algo.poll_interval_ms = 2000; };
const auto kIgnored = std::function<void(AppConfig&)>();

INSTANTIATE_TEST_SUITE_P(
    Files, LoadCases,
    testing::Values(
        LoadCase{"marked", [](const std::string& m) { return m; }, kPoll2000},
        LoadCase{"unknown keys", [](const std::string& m) {
                   return replaced(replaced(m, "{\n", "{\n  \"zzz\": [1, {\"a\": null}],\n"),
                                   "\"enabled\": true,", "\"enabled\": true, \"later\": \"x\",");
                 }, kPoll2000},
        LoadCase{"missing key", [](const std::string& m) { return replaced(m, "\"close_to_tray\": true,", ""); },
                 kIgnored},
        LoadCase{"duplicate key", [](const std::string& m) {
                   return replaced(m, "\"policy\": \"AutoAdaptive\",", "\"policy\": \"AutoAdaptive\", \"policy\": \"MaxCooling\",");
                 }, kIgnored},
        LoadCase{"fraction in an integer", [](const std::string& m) {
                   return replaced(m, "\"boot_grace_seconds\": 15", "\"boot_grace_seconds\": 15.0");
                 }, kIgnored},
        LoadCase{"variant name in the wrong case", [](const std::string& m) {
                   return replaced(m, "\"Simulation\"", "\"simulation\"");
                 }, kIgnored},
        LoadCase{"variant as an object", [](const std::string& m) {
                   return replaced(m, "\"Simulation\"", "{\"LiveHardware\": null}");
                 }, [](AppConfig& c) { kPoll2000(c); c.tuning.control_mode = ControlMode::LiveHardware; }},
        LoadCase{"text after the root", [](const std::string& m) { return m + "\n}"; }, kIgnored},
        LoadCase{"whitespace after the root", [](const std::string& m) { return m + "\r\n\n  "; }, kPoll2000},
        LoadCase{"byte-order mark", [](const std::string& m) { return "\xEF\xBB\xBF" + m; }, kIgnored},
        LoadCase{"invalid UTF-8", [](const std::string& m) {
                   return replaced(m, "\"ryzenadj_path\": \"\"", "\"ryzenadj_path\": \"C:\\\\\xFF\"");
                 }, kIgnored},
        LoadCase{"empty file", [](const std::string&) { return std::string(); }, kIgnored},
        LoadCase{"reduced motion missing", [](const std::string& m) {
                   return replaced(m, "\"reduced_motion_override\": null,", "");
                 }, kPoll2000},
        LoadCase{"reduced motion true", [](const std::string& m) {
                   return replaced(m, "\"reduced_motion_override\": null", "\"reduced_motion_override\": true");
                 }, [](AppConfig& c) { kPoll2000(c); c.a11y.reduced_motion_override = true; }},
        LoadCase{"out of range values are clamped", [](const std::string& m) {
                   return replaced(replaced(m, "\"poll_interval_ms\": 2000", "\"poll_interval_ms\": 50"),
                                   "\"cpu_safe_floor_mv\": -110", "\"cpu_safe_floor_mv\": 20");
                 }, [](AppConfig& c) {
                   c.algo.poll_interval_ms = 500;
                   c.tuning.cpu_safe_floor_mv = 0;
                   c.tuning.manual_cpu_uv_mv = 0;
                 }},
        LoadCase{"integer beyond its type", [](const std::string& m) {
                   return replaced(m, "\"cpu_safe_floor_mv\": -110", "\"cpu_safe_floor_mv\": -2147483649");
                 }, kIgnored},
        LoadCase{"colour channel 256", [](const std::string& m) { return replaced(m, "17,", "256,"); }, kIgnored},
        LoadCase{"array root of seven", [](const std::string&) {
                   AppConfig c;
                   kPoll2000(c);
                   return array_root(c, 7);
                 }, kPoll2000},
        LoadCase{"array root of six", [](const std::string&) {
                   AppConfig c;
                   kPoll2000(c);
                   return array_root(c, 6);
                 }, kIgnored},
        LoadCase{"array root of eight", [](const std::string&) {
                   AppConfig c;
                   kPoll2000(c);
                   return array_root(c, 8);
                 }, kIgnored}));

TEST_F(ConfigFile, UnknownKeyDisappearsAtTheNextSave) {
  put(path(), replaced(test::default_config_json_text(), "{\n", "{\n  \"zzz\": 1,\n"));
  ASSERT_TRUE(save(load()).ok());
  EXPECT_EQ(read(path()), test::default_config_json_text());
  EXPECT_TRUE(log.empty());
}

TEST_F(ConfigFile, ConfigFolderBlockedByAFile) {
  put(join_path(dir.path(), "roaming"), "not a folder");
  const Status saved = save(AppConfig::defaults());
  ASSERT_FALSE(saved.ok());
  EXPECT_EQ(saved.error().rfind("create config dir failed: ", 0), 0u) << saved.error();
  EXPECT_NE(saved.error().find("(os error"), std::string::npos) << saved.error();
}

TEST_F(ConfigFile, TargetThatIsAFolderFailsTheRename) {
  ASSERT_TRUE(fs.create_directories(path()).ok());
  const Status saved = save(AppConfig::defaults());
  ASSERT_FALSE(saved.ok());
  EXPECT_EQ(saved.error().rfind("rename config: ", 0), 0u) << saved.error();
  EXPECT_NE(saved.error().find("(os error"), std::string::npos) << saved.error();
  EXPECT_EQ(read(path() + ".tmp"), test::default_config_json_text()) << "the temporary file stays";
}

TEST_F(ConfigFile, FailedSaveLeavesTheOldFileIntact) {
  AppConfig old_config;
  old_config.algo.boot_grace_seconds = 30;
  ASSERT_TRUE(save(old_config).ok());
  const std::string old_text = read(path());
  ASSERT_TRUE(fs.create_directories(path() + ".tmp").ok());  // the temporary file cannot be written
  const Status saved = save(AppConfig::defaults());
  ASSERT_FALSE(saved.ok());
  EXPECT_EQ(saved.error().rfind("write temp config: ", 0), 0u) << saved.error();
  EXPECT_EQ(read(path()), old_text);
  EXPECT_EQ(load(), old_config);
}

TEST_F(ConfigFile, RejectedFileIsKeptAsideAtTheFirstSave) {
  const std::string broken = test::default_config_json_text() + " x";
  put(path(), broken);
  put(path() + ".rejected", "an older rejected file");
  EXPECT_EQ(load(), AppConfig::defaults());

  ASSERT_TRUE(save(AppConfig::defaults()).ok());
  EXPECT_EQ(read(path()), test::default_config_json_text());
  EXPECT_EQ(read(path() + ".rejected"), broken);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0], "config.json was rejected (trailing characters at line 154 column 3); "
                    "kept it as config.json.rejected");

  ASSERT_TRUE(save(AppConfig::defaults()).ok());  // the new file is fine: nothing more moves
  EXPECT_EQ(read(path() + ".rejected"), broken);
  EXPECT_EQ(log.size(), 1u);
}

TEST_F(ConfigFile, AcceptedFileIsReplacedWithoutKeepingIt) {
  put(path(), replaced(test::default_config_json_text(), "\"poll_interval_ms\": 1000", "\"poll_interval_ms\": 1"));
  ASSERT_TRUE(save(AppConfig::defaults()).ok());
  EXPECT_FALSE(fs.is_regular_file(path() + ".rejected"));
  EXPECT_TRUE(log.empty());
}

TEST_F(ConfigFile, RejectedFileThatCannotBeMovedIsNotOverwritten) {
  put(path(), "{ broken");
  put(join_path(path() + ".rejected", "occupied"), "x");  // a non-empty folder is in the way
  const Status saved = save(AppConfig::defaults());
  ASSERT_FALSE(saved.ok());
  EXPECT_EQ(saved.error().rfind("rename config: ", 0), 0u) << saved.error();
  EXPECT_EQ(read(path()), "{ broken");
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].rfind("config.json was rejected (key must be a string at line 1 column 3) and could "
                         "not be moved to config.json.rejected (",
                         0),
            0u)
      << log[0];
}

TEST(ConfigFolders, PortableModeKeepsConfigBesideTheExecutable) {
  test::FakeEnvironment env;
  env.exe_path = "/opt/Apps/X/corvane";
  env.roaming = "/home/u/.config";
  env.local = "/home/u/.local/share";
  EXPECT_EQ(config_file_path(env, true), "/opt/Apps/X/CorvaneData/config.json");
  EXPECT_EQ(config_file_path(env, false), "/home/u/.config/corvane/Corvane/config/config.json");
  env.exe_path.reset();  // no executable path: the per-user rule
  EXPECT_EQ(config_file_path(env, true), "/home/u/.config/corvane/Corvane/config/config.json");
  env.local.reset();  // one known folder missing: the current directory
  EXPECT_EQ(config_file_path(env, false), "./config.json");
}

TEST(ConfigFolders, PortableSaveAndLoad) {
  test::TempDir dir;
  test::FakeEnvironment env;
  env.exe_path = join_path(join_path(dir.path(), "App"), "corvane");
  StdFileSystem fs;
  AppConfig config;
  config.system.close_to_tray = false;
  ASSERT_TRUE(save_config(config, fs, env, true, [](std::string_view) {}).ok());
  EXPECT_TRUE(fs.is_regular_file(join_path(join_path(join_path(dir.path(), "App"), "CorvaneData"), "config.json")));
  EXPECT_EQ(load_config(fs, env, true), config);
}

}  // namespace
}  // namespace corvane

/*
 * Checks the config file's folder choice and its save and load path against the real Windows file
 * system. Folders come from a FakeEnvironment, and the fixture puts the roaming and local folders
 * under a temporary directory with a non-ASCII name and collects the lines that save logs. The
 * tests cover a save and reload round trip, keeping a rejected file aside when saving over it, and
 * a failing final rename.
 */
#include "config/config_file.h"

#include <gtest/gtest.h>

#include <vector>

#include "config/config_json.h"
#include "platform/paths.h"
#include "support/default_config_text.h"
#include "support/fake_clock.h"
#include "support/fake_environment.h"
#include "support/win32_temp_dir.h"

namespace corvane {
namespace {

// Portable mode puts the file in CorvaneData next to the executable; otherwise it goes under the
// roaming folder, and the local folder is not used for it.
TEST(Win32ConfigFolders, PortableConfigLivesInCorvaneDataBesideTheExecutable) {
  test::FakeEnvironment env;
  env.exe_path = "C:\\Apps\\X\\corvane.exe";
  env.roaming = "C:\\Users\\u\\AppData\\Roaming";
  env.local = "C:\\Users\\u\\AppData\\Local";
  EXPECT_EQ(config_file_path(env, true), "C:\\Apps\\X\\CorvaneData\\config.json");
  EXPECT_EQ(config_file_path(env, false),
            "C:\\Users\\u\\AppData\\Roaming\\corvane\\Corvane\\config\\config.json");
}

class Win32ConfigFile : public testing::Test {
 protected:
  Win32ConfigFile() {
    // A folder name that only UTF-16 paths can reach.
    const std::string base = join_path(dir.path(), "J\xC3\xBCrgen \xF0\x9F\x98\x80 \xD0\x96");
    env.roaming = join_path(base, "Roaming");
    env.local = join_path(base, "Local");
  }
  Status save(const AppConfig& config) {
    // Saves in non-portable mode, routing each log line into log and taking the time from the fake
    // clock.
    return save_config(
        config, fs, env, false, [this](std::string_view line) { log.emplace_back(line); }, clock);
  }

  test::Win32TempDir dir;
  test::FakeEnvironment env;
  test::FakeClock clock;
  FileSystem& fs = system_file_system();
  std::vector<std::string> log;
};

TEST_F(Win32ConfigFile, SavesAndLoadsUnderAUtf16FolderName) {
  // Before any save there is no file, so loading yields the defaults, and the saved defaults must
  // match the reference text exactly.
  EXPECT_EQ(load_config(fs, env, false), AppConfig::defaults());
  ASSERT_TRUE(save(AppConfig::defaults()).ok());
  EXPECT_EQ(fs.read_file(config_file_path(env, false)).value_or(""),
            test::default_config_json_text());

  AppConfig changed;
  changed.system.ryzenadj_path = "C:\\Tools\\ryzenadj.exe";
  changed.tuning.target_gpu_temp_c = 71.5f;
  ASSERT_TRUE(save(changed).ok());
  EXPECT_EQ(load_config(fs, env, false), changed);
  // No .tmp file is left behind after a successful save, and nothing is logged.
  EXPECT_FALSE(fs.is_regular_file(config_file_path(env, false) + ".tmp"));
  EXPECT_TRUE(log.empty());
}

// Saving over a file that fails to parse moves it aside under a name stamped from the fake clock;
// a file with that name already exists, so the new one gets a -2 suffix and the older file is left
// untouched, and the parse error is logged once with its line and column.
TEST_F(Win32ConfigFile, RejectedFileIsKeptBesideAnOlderRejectedFile) {
  const std::string path = config_file_path(env, false);
  const std::string kept = path + ".rejected-20261213_090507";
  ASSERT_TRUE(fs.create_directories(parent_path(path)).ok());
  ASSERT_TRUE(fs.write_file(path, "{\"active_preset_name\": 1}", false).ok());
  ASSERT_TRUE(fs.write_file(kept, "older", false).ok());
  ASSERT_TRUE(save(AppConfig::defaults()).ok());
  EXPECT_EQ(fs.read_file(kept).value_or(""), "older");
  EXPECT_EQ(fs.read_file(kept + "-2").value_or(""), "{\"active_preset_name\": 1}");
  EXPECT_EQ(fs.read_file(path).value_or(""), test::default_config_json_text());
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("invalid type: integer `1`, expected a string at line 1 column 24"),
            std::string::npos)
      << log[0];
}

// A folder sitting at the file's path makes the final rename fail, and the error must start with
// "rename config: " and carry the OS error.
TEST_F(Win32ConfigFile, TargetThatIsAFolderFailsTheRename) {
  const std::string path = config_file_path(env, false);
  ASSERT_TRUE(fs.create_directories(path).ok());
  const Status saved = save(AppConfig::defaults());
  ASSERT_FALSE(saved.ok());
  EXPECT_EQ(saved.error().rfind("rename config: ", 0), 0u) << saved.error();
  EXPECT_NE(saved.error().find("(os error"), std::string::npos) << saved.error();
}

}  // namespace
}  // namespace corvane

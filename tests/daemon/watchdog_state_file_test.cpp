/*
 * Checks where the watchdog state file lives, that a save goes through a temporary file and reads
 * back equal, that each failed save step names itself, and how loading treats missing or partial
 * files. SetUp points LOCALAPPDATA at a fresh temporary folder, so every path the helpers and the
 * library compute lands inside it. write_text plants raw bytes at that path, so the loaders can be
 * fed files the saver never wrote.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "daemon/watchdog_state_file.h"
#include "platform/posix/std_file_system.h"
#include "support/fake_environment.h"
#include "support/faulty_disk.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

class WatchdogStateFile : public ::testing::Test {
 protected:
  void SetUp() override { env.variables["LOCALAPPDATA"] = dir.path(); }
  std::string path() const { return watchdog_state_path(env, false); }
  std::string read_text() const {
    auto text = fs.read_file(path());
    return text ? *text : std::string("<missing>");
  }
  void write_text(const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path()).parent_path());
    std::ofstream(path(), std::ios::binary) << text;
  }
  // A state caught mid-probe: an unclean shutdown, a pending CPU step, a set dirty-boot flag and a
  // probe time. The round trip then covers flags, integers and floats that differ from a fresh
  // state.
  static WatchdogDiskState probing() {
    WatchdogDiskState s;
    s.clean_shutdown = false;
    s.cpu = DomainWatchdogState::fresh("CPU", -80);
    s.cpu.pending_mv = -5;
    s.cpu.dirty_boot_flag = true;
    s.cpu.probe_wall_s = 3.0f;
    s.gpu = DomainWatchdogState::fresh("GPU", -80);
    return s;
  }

  test::TempDir dir;
  test::FakeEnvironment env;
  StdFileSystem fs;
};

TEST_F(WatchdogStateFile, LivesBesideTheLogInTheStateFolder) {
  EXPECT_EQ(path(), dir.path() + "/Corvane/watchdog_state.json");
  // Without LOCALAPPDATA the path falls back to the environment's local folder, and it nests
  // deeper there (corvane/Corvane/data) than under the variable (Corvane alone).
  env.variables.erase("LOCALAPPDATA");
  env.local = dir.path() + "/local";
  env.roaming = dir.path() + "/roaming";
  EXPECT_EQ(watchdog_state_path(env, false),
            dir.path() + "/local/corvane/Corvane/data/watchdog_state.json");
}

TEST_F(WatchdogStateFile, SaveCreatesTheFolderAndLoadReadsItBack) {
  ASSERT_TRUE(save_watchdog_state(probing(), fs, env, false));
  // A save writes path + ".tmp" first and renames it over the target; after success the temporary
  // must be gone.
  EXPECT_FALSE(std::filesystem::exists(path() + ".tmp"));
  auto loaded = load_watchdog_state(fs, env, false);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(*loaded, probing());
}

TEST_F(WatchdogStateFile, SaveErrorsNameTheStep) {
  // The state folder's parent is a regular file: the folder cannot be made.
  std::ofstream(dir.path() + "/blocker") << "x";
  env.variables["LOCALAPPDATA"] = dir.path() + "/blocker";
  auto saved = save_watchdog_state(probing(), fs, env, false);
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.error().rfind("create watchdog dir failed: ", 0), 0u) << saved.error();

  // A name the writer cannot put into a file.
  env.variables["LOCALAPPDATA"] = dir.path();
  WatchdogDiskState bad = probing();
  // The error carries the serialize prefix, so this failure is reported at serialization and not
  // at a disk step.
  bad.cpu.domain_name = "\xff";
  saved = save_watchdog_state(bad, fs, env, false);
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.error().rfind("serialize watchdog state: ", 0), 0u) << saved.error();

  // The rename over the target fails after the temporary file was written.
  test::FaultyDisk refusing;
  // The fake disk refuses only the rename onto the real path. The temporary has then been written
  // when the save fails, and the save must remove it itself.
  refusing.refused_renames.insert(path());
  saved = save_watchdog_state(probing(), refusing, env, false);
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.error().rfind("rename watchdog state: ", 0), 0u) << saved.error();
  EXPECT_FALSE(std::filesystem::exists(path() + ".tmp")) << "a failed save leaves nothing behind";

  // A folder in the target's place is damage: left as it is, not written over.
  std::filesystem::create_directories(path());
  saved = save_watchdog_state(probing(), fs, env, false);
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.error(),
            "watchdog_state.json is damaged (a folder is in its place) and could not be kept aside "
            "(a folder is not moved aside); it was not overwritten");
  EXPECT_FALSE(std::filesystem::exists(path() + ".tmp"));
}

TEST_F(WatchdogStateFile, MissingOrRejectedFilesLoadAsNone) {
  EXPECT_FALSE(load_watchdog_state(fs, env, false));
  EXPECT_FALSE(read_watchdog_file(fs, env, false).salvage);
  // A bare schema version is valid JSON but not a full state, so load rejects it. The next line
  // shows the file still yields a salvage.
  write_text("{\"schema_version\": 1}");
  EXPECT_FALSE(load_watchdog_state(fs, env, false));
  // Still well-formed JSON: what it shows about locks is there for the boot check.
  EXPECT_TRUE(read_watchdog_file(fs, env, false).salvage);
  // Text that is not JSON yields no salvage at all.
  write_text("garbage");
  EXPECT_FALSE(read_watchdog_file(fs, env, false).salvage);
}

}  // namespace
}  // namespace corvane

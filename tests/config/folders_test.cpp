/*
 * Tests how the config, data and state folders are chosen from a fake environment, when a portable
 * data folder can be derived from the executable's path, how the portable decision weighs a flag
 * against a file beside the executable, and where log lines land. The folder table starts every
 * case from the same per-user environment and removes one input at a time. The log tests run on
 * the real file system inside a temporary directory, with a fake clock fixed in SetUp so every
 * line carries the same timestamp prefix.
 */
#include <gtest/gtest.h>

#include "config/folders.h"
#include "config/log_file.h"
#include "platform/paths.h"
#include "platform/posix/std_file_system.h"
#include "startup/portable_decision.h"
#include "support/fake_clock.h"
#include "support/fake_environment.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

// The baseline environment has an executable under /apps/x, separate roaming and local folders,
// and LOCALAPPDATA pointing at the local folder, so each table row changes exactly one thing.
test::FakeEnvironment user_environment() {
  test::FakeEnvironment env;
  env.exe_path = "/apps/x/corvane.exe";
  env.roaming = "/home/u/roaming";
  env.local = "/home/u/local";
  env.variables["LOCALAPPDATA"] = "/home/u/local";
  return env;
}

// The rows show the fallbacks: without the roaming folder, config and data both become "." while
// state still follows LOCALAPPDATA. Without LOCALAPPDATA, state falls back to the data folder.
// Portable mode with no executable path gives the per-user folders.
TEST(Folders, PerUserAndPortableTable) {
  struct Case {
    const char* name;
    bool portable;
    bool drop_roaming;
    bool drop_exe;
    bool unset_localappdata;
    std::string config, data, state;
  } cases[] = {
      {"per user", false, false, false, false, "/home/u/roaming/corvane/Corvane/config",
       "/home/u/local/corvane/Corvane/data", "/home/u/local/Corvane"},
      {"portable", true, false, false, false, "/apps/x/CorvaneData", "/apps/x/CorvaneData",
       "/apps/x/CorvaneData"},
      {"one known folder missing", false, true, false, false, ".", ".", "/home/u/local/Corvane"},
      {"LOCALAPPDATA unset", false, false, false, true, "/home/u/roaming/corvane/Corvane/config",
       "/home/u/local/corvane/Corvane/data", "/home/u/local/corvane/Corvane/data"},
      {"portable without exe path", true, false, true, false,
       "/home/u/roaming/corvane/Corvane/config", "/home/u/local/corvane/Corvane/data",
       "/home/u/local/corvane/Corvane/data"},
  };
  for (const Case& c : cases) {
    // A fresh environment per row keeps a removal in one row from leaking into the next.
    test::FakeEnvironment env = user_environment();
    if (c.drop_roaming) env.roaming.reset();
    if (c.drop_exe) env.exe_path.reset();
    if (c.unset_localappdata) env.variables.erase("LOCALAPPDATA");
    EXPECT_EQ(config_dir(env, c.portable), c.config) << c.name;
    EXPECT_EQ(data_dir(env, c.portable), c.data) << c.name;
    EXPECT_EQ(state_dir(env, c.portable), c.state) << c.name;
  }
}

// An executable path with no folder part gives no portable folder at all, rather than one relative
// to the working directory.
TEST(Folders, PortableDirNeedsAParentFolder) {
  test::FakeEnvironment env;
  env.exe_path = "corvane.exe";
  EXPECT_EQ(portable_data_dir(env), std::nullopt);
}

// The flag alone makes the run portable; without it, only a regular file named portable.txt beside
// the executable does, and with no executable path the answer is false.
TEST(PortableDecision, FlagOrRegularFileBesideExecutable) {
  test::TempDir dir;
  StdFileSystem fs;
  test::FakeEnvironment env;
  env.exe_path = join_path(dir.path(), "corvane.exe");
  EXPECT_TRUE(decide_portable(true, env, fs));
  EXPECT_FALSE(decide_portable(false, env, fs));
  ASSERT_TRUE(fs.create_directories(join_path(dir.path(), "portable.txt")).ok());
  EXPECT_FALSE(decide_portable(false, env, fs));  // a folder of that name does not count
  // A second temporary directory is used because the first already holds a folder of that name
  // where the file would go.
  test::TempDir other;
  env.exe_path = join_path(other.path(), "corvane.exe");
  // An empty file is enough; its contents are not read.
  ASSERT_TRUE(fs.write_file(join_path(other.path(), "portable.txt"), "", false).ok());
  EXPECT_TRUE(decide_portable(false, env, fs));
  env.exe_path.reset();
  EXPECT_FALSE(decide_portable(false, env, fs));
}

// All paths point into the temporary directory, and LOCALAPPDATA ("lad") differs from the local
// folder, so a test can tell which of the two a log went to.
class LogFileTest : public ::testing::Test {
 protected:
  test::TempDir dir;
  StdFileSystem fs;
  test::FakeEnvironment env;
  test::FakeClock clock;

  void SetUp() override {
    env.exe_path = join_path(dir.path(), "corvane.exe");
    env.roaming = join_path(dir.path(), "roaming");
    env.local = join_path(dir.path(), "local");
    env.variables["LOCALAPPDATA"] = join_path(dir.path(), "lad");
    clock.local = {2026, 12, 13, 9, 5, 7};
  }
  // A read failure becomes "<missing>", so a comparison shows the file's absence instead of
  // failing some other way.
  std::string read(const std::string& path) { return fs.read_file(path).value_or("<missing>"); }
};

// The first line carries pid 4242, which the fake environment holds before env.pid is set. Passing
// true empties the log before writing, so the final call leaves one line; false appends.
TEST_F(LogFileTest, TruncatesThenAppendsWithPidAndTime) {
  LogContext context{fs, env, clock, false};
  write_log_line(context, true, "Primary start: desktop='Default', minimized=false, wait_pid=None");
  env.pid = 7;
  write_log_line(context, false,
                 "Secondary launch signaled primary instance on desktop='Default' and exited.");
  // The per-user log lives at LOCALAPPDATA/Corvane/corvane.log.
  const std::string path = join_path(join_path(dir.path(), "lad"), "Corvane/corvane.log");
  EXPECT_EQ(read(path),
            "[2026-12-13 09:05:07] [pid=4242] Primary start: desktop='Default', minimized=false, "
            "wait_pid=None\n"
            "[2026-12-13 09:05:07] [pid=7] Secondary launch signaled primary instance on "
            "desktop='Default' and exited.\n");
  write_log_line(context, true, "again");
  EXPECT_EQ(read(path), "[2026-12-13 09:05:07] [pid=7] again\n");
}

// Portable runs log into CorvaneData beside the executable; without LOCALAPPDATA the log goes into
// the data folder, matching the table's fallback.
TEST_F(LogFileTest, LocationFollowsPortableAndLocalAppData) {
  write_log_line(LogContext{fs, env, clock, true}, true, "portable");
  EXPECT_NE(read(join_path(dir.path(), "CorvaneData/corvane.log")), "<missing>");
  env.variables.erase("LOCALAPPDATA");
  write_log_line(LogContext{fs, env, clock, false}, true, "no lad");
  EXPECT_NE(read(join_path(dir.path(), "local/corvane/Corvane/data/corvane.log")), "<missing>");
}

// No directory can be created under /proc, so this test passes only if write_log_line returns
// normally after failing to open the file.
TEST_F(LogFileTest, UnwritableFolderIsSilent) {
  env.variables["LOCALAPPDATA"] = "/proc/corvane-cannot-exist";
  write_log_line(LogContext{fs, env, clock, false}, true, "nowhere");  // must not throw or crash
  SUCCEED();
}

}  // namespace
}  // namespace corvane

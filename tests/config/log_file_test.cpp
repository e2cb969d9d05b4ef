/*
 * Tests that each logging start keeps the previous run's log as corvane.previous.log, and that a
 * log which cannot be renamed is continued, not lost. HeldLogDisk is the standard file system with
 * one switch that makes every rename fail. The fixture sends start (true) and append (false)
 * through write_log_line and reads both files back, with "<missing>" standing for a file that
 * could not be read.
 */
#include "config/log_file.h"

#include <gtest/gtest.h>

#include "platform/paths.h"
#include "platform/posix/std_file_system.h"
#include "support/fake_clock.h"
#include "support/fake_environment.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

// A disk on which the log may be held open by another program, so that it cannot be
// renamed.
class HeldLogDisk final : public StdFileSystem {
 public:
  // Only renames are affected; reads and writes still reach the disk, so the old log stays
  // readable and writable while it is held.
  Status replace_file(const std::string& from, const std::string& to) override {
    if (log_held) return make_error("The process cannot access the file (os error 32)");
    return StdFileSystem::replace_file(from, to);
  }
  bool log_held = false;
};

class LogRotation : public ::testing::Test {
 protected:
  LogRotation() {
    env.variables["LOCALAPPDATA"] = dir.path();
    clock.local = {2026, 12, 14, 8, 41, 29};
  }
  void start(std::string_view message) { write_log_line(context(), true, message); }
  void append(std::string_view message) { write_log_line(context(), false, message); }
  LogContext context() { return LogContext{disk, env, clock, false}; }
  std::string current() { return disk.read_file(log_file_path(env, false)).value_or("<missing>"); }
  std::string previous() {
    return disk.read_file(previous_log_file_path(env, false)).value_or("<missing>");
  }
  // Expected lines use the fixed clock time and the fake environment's default pid 4242.
  static std::string line(std::string_view message) {
    return "[2026-12-14 08:41:29] [pid=4242] " + std::string(message) + "\n";
  }

  test::TempDir dir;
  HeldLogDisk disk;
  test::FakeEnvironment env;
  test::FakeClock clock;
};

// Only one older generation survives: the third start replaces the first run's previous log with
// the second run's.
TEST_F(LogRotation, EachStartKeepsExactlyTheRunBeforeIt) {
  start("first run");
  append("first run, window");
  EXPECT_EQ(previous(), "<missing>");
  start("second run");
  EXPECT_EQ(previous(), line("first run") + line("first run, window"));
  EXPECT_EQ(current(), line("second run"));
  start("third run");
  EXPECT_EQ(previous(), line("second run"));
  EXPECT_EQ(current(), line("third run"));
  EXPECT_EQ(previous_log_file_path(env, false),
            join_path(join_path(dir.path(), "Corvane"), "corvane.previous.log"));
}

// When the rename fails, a note quoting the error is appended before the new start's line, and no
// previous file is created.
TEST_F(LogRotation, ALogThatCannotBeRenamedIsContinuedNotDiscarded) {
  start("crashed run");
  append("crashed run, last words");
  disk.log_held = true;
  start("next run");
  EXPECT_EQ(current(), line("crashed run") + line("crashed run, last words") +
                           line("The earlier log could not be kept as corvane.previous.log (The "
                                "process cannot access the file (os error 32)); this run's lines "
                                "follow it here.") +
                           line("next run"));
  EXPECT_EQ(previous(), "<missing>");
}

// Appending never moves the current log aside, so a second instance adds to the running log.
TEST_F(LogRotation, AppendingNeverRotates) {
  start("run");
  append("second instance");
  EXPECT_EQ(current(), line("run") + line("second instance"));
  EXPECT_EQ(previous(), "<missing>");
}

}  // namespace
}  // namespace corvane

/*
 * Exercises the system file system and environment through real Win32 calls, each test inside its
 * own Win32TempDir. Paths are passed as UTF-8 with non-ASCII names, and the tests check that they
 * round-trip through the UTF-16 file calls. write_atomically is driven through its success path,
 * and through failures at the temporary-file and rename stages caused by a folder or by another
 * open handle. path_kind and read_state_file are checked to tell a missing file apart from one
 * that another program holds open, and error texts are checked to carry the system's numeric code.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include "core/wide_string.h"
#include "platform/environment.h"
#include "platform/file_system.h"
#include "platform/kept_file.h"
#include "platform/paths.h"
#include "platform/win32/unique_handle.h"
#include "support/win32_temp_dir.h"

namespace corvane {
namespace {

TEST(Win32FileSystem, WritesAndReadsUtf16Paths) {
  test::Win32TempDir dir;
  FileSystem& fs = system_file_system();
  // The backslashes in the joined tail make three folder levels below the temporary folder, so
  // create_directories must build every missing parent in one call.
  const std::string folder = join_path(dir.path(), "J\xC3\xBCrgen \xF0\x9F\x98\x80\\deep\\er");
  ASSERT_TRUE(fs.create_directories(folder).ok());
  ASSERT_TRUE(fs.create_directories(folder).ok());  // existing folder is fine
  const std::string file = join_path(folder, "caf\xC3\xA9.json");
  ASSERT_TRUE(fs.write_file(file, "{\"a\": 1}", true).ok());
  auto read = fs.read_file(file);
  ASSERT_TRUE(read.ok()) << read.error();
  EXPECT_EQ(*read, "{\"a\": 1}");
  EXPECT_TRUE(fs.is_regular_file(file));
  EXPECT_FALSE(fs.is_regular_file(folder));
  EXPECT_FALSE(fs.is_regular_file(join_path(folder, "missing")));
}

TEST(Win32FileSystem, AtomicWriteReplacesExistingTarget) {
  test::Win32TempDir dir;
  FileSystem& fs = system_file_system();
  const std::string target = join_path(dir.path(), "config.json");
  ASSERT_TRUE(fs.write_file(target, "old", false).ok());
  // An empty optional means the save succeeded, and the temporary name target + ".tmp" must not
  // remain afterwards.
  EXPECT_FALSE(write_atomically(fs, target, target + ".tmp", "new").has_value());
  EXPECT_EQ(*fs.read_file(target), "new");
  EXPECT_FALSE(fs.is_regular_file(target + ".tmp"));
}

TEST(Win32FileSystem, FailedRenameLeavesOldFileIntact) {
  test::Win32TempDir dir;
  FileSystem& fs = system_file_system();
  const std::string target = join_path(dir.path(), "config.json");
  ASSERT_TRUE(fs.write_file(target, "old", false).ok());
  // Another program holds the target open without delete sharing: the rename must fail.
  const WideBuffer name = to_wide(target);
  win32::UniqueHandle holder(CreateFileW(reinterpret_cast<const wchar_t*>(name.data()),
                                         GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                         FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(holder.valid());
  auto failure = write_atomically(fs, target, target + ".tmp", "new");
  ASSERT_TRUE(failure.has_value());
  // The failure names the stage it stopped at and carries the system's error text, which includes
  // "os error".
  EXPECT_EQ(failure->stage, AtomicWriteFailure::Stage::Rename);
  EXPECT_NE(failure->text.find("os error"), std::string::npos) << failure->text;
  holder.reset();
  // The target still holds the old bytes, because the failed rename did not touch it.
  EXPECT_EQ(*fs.read_file(target), "old");
  EXPECT_FALSE(fs.is_regular_file(target + ".tmp"));  // a failed save leaves nothing behind
}

TEST(Win32FileSystem, ATemporaryNameThatIsAFolderFailsAtItsCreation) {
  test::Win32TempDir dir;
  FileSystem& fs = system_file_system();
  const std::string target = join_path(dir.path(), "baseline_snapshot.json");
  ASSERT_TRUE(fs.write_file(target, "old", false).ok());
  // A folder already sitting at the temporary name makes the very first step fail, so the reported
  // stage is CreateTemp rather than Rename.
  ASSERT_TRUE(fs.create_directories(target + ".tmp").ok());
  auto failure = write_atomically(fs, target, target + ".tmp", "new");
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->stage, AtomicWriteFailure::Stage::CreateTemp) << failure->text;
  EXPECT_EQ(*fs.read_file(target), "old");
}

TEST(Win32FileSystem, AStateFileHeldByAnotherProgramIsDamageNotNoFile) {
  test::Win32TempDir dir;
  FileSystem& fs = system_file_system();
  const std::string file = join_path(dir.path(), "watchdog_state.json");
  const std::string folder = join_path(dir.path(), "folder");
  ASSERT_TRUE(fs.create_directories(folder).ok());
  // path_kind answers None both for a missing file and for a path whose parent folder is missing,
  // rather than reporting an error.
  EXPECT_EQ(fs.path_kind(file), PathKind::None);
  EXPECT_EQ(fs.path_kind(join_path(join_path(dir.path(), "missing"), "x")), PathKind::None);
  EXPECT_EQ(fs.path_kind(folder), PathKind::Folder);
  ASSERT_TRUE(fs.write_file(file, "{}", false).ok());
  EXPECT_EQ(fs.path_kind(file), PathKind::File);

  // Opened without any sharing: it cannot be read, yet it is there.
  const WideBuffer name = to_wide(file);
  // Share mode 0 denies every other open, reads included, for as long as this handle lives.
  win32::UniqueHandle holder(CreateFileW(reinterpret_cast<const wchar_t*>(name.data()),
                                         GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                         FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(holder.valid());
  // The file still counts as present, so read_state_file reports damage instead of treating it as
  // absent.
  EXPECT_NE(fs.path_kind(file), PathKind::None);
  const auto read = read_state_file(fs, file);
  ASSERT_FALSE(read.ok());
  // rfind with position 0 can only match at the start, so this checks that the error begins with
  // the prefix.
  EXPECT_EQ(read.error().rfind("could not be read: ", 0), 0u) << read.error();
  EXPECT_EQ(read_state_file(fs, folder).error(), "a folder is in its place");
}

TEST(Win32FileSystem, SharedWriteTruncatesOrAppends) {
  test::Win32TempDir dir;
  FileSystem& fs = system_file_system();
  const std::string log = join_path(dir.path(), "corvane.log");
  // The third argument true truncates and false appends: "one", then "two" appended after it, then
  // "three" alone once the file is truncated again.
  ASSERT_TRUE(fs.write_shared(log, "one\n", true).ok());
  ASSERT_TRUE(fs.write_shared(log, "two\n", false).ok());
  EXPECT_EQ(*fs.read_file(log), "one\ntwo\n");
  ASSERT_TRUE(fs.write_shared(log, "three\n", true).ok());
  EXPECT_EQ(*fs.read_file(log), "three\n");
}

TEST(Win32FileSystem, MissingFileReportsSystemText) {
  test::Win32TempDir dir;
  auto read = system_file_system().read_file(join_path(dir.path(), "nope.json"));
  ASSERT_FALSE(read.ok());
  // Code 2 is the system's file-not-found code, carried in the error text as "(os error 2)".
  EXPECT_NE(read.error().find("(os error 2)"), std::string::npos) << read.error();
}

TEST(Win32Environment, SeesVariablesSetThroughWin32) {
  // The value is set through the wide Win32 call and read back through the environment interface
  // as UTF-8; setting nullptr deletes the variable, which then reads as nullopt.
  SetEnvironmentVariableW(L"CORVANE_TEST_VAR", L"v\u00e4lue");
  EXPECT_EQ(system_environment().variable("CORVANE_TEST_VAR"), "v\xC3\xA4lue");
  SetEnvironmentVariableW(L"CORVANE_TEST_VAR", nullptr);
  EXPECT_EQ(system_environment().variable("CORVANE_TEST_VAR"), std::nullopt);
  auto exe = system_environment().executable_path();
  ASSERT_TRUE(exe.has_value());
  EXPECT_NE(exe->find("corvane_win_tests.exe"), std::string::npos);
  EXPECT_TRUE(system_environment().known_folder(KnownFolder::RoamingAppData).has_value());
  EXPECT_TRUE(system_environment().known_folder(KnownFolder::LocalAppData).has_value());
}

}  // namespace
}  // namespace corvane

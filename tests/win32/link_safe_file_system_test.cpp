// The elevated file system under Wine: a write through a folder that is a link is
// refused and leaves nothing behind, and ordinary writes still work.

#include <windows.h>

#include <gtest/gtest.h>

#include <memory>

#include "core/wide_string.h"
#include "platform/link_refusal.h"
#include "platform/paths.h"
#include "platform/win32/process_token.h"
#include "platform/win32/unique_handle.h"
#include "platform/win32/win32_file_system.h"
#include "support/win32_link_path.h"
#include "support/win32_temp_dir.h"
#include "support/win32_unix_link.h"

namespace corvane {
namespace {

const wchar_t* wide(const WideBuffer& text) {
  return reinterpret_cast<const wchar_t*>(text.data());
}

bool exists(const std::string& path) {
  return GetFileAttributesW(wide(to_wide(path))) != INVALID_FILE_ATTRIBUTES;
}

class LinkSafeFileSystem : public ::testing::Test {
 protected:
  void SetUp() override {
    linked = test::through_a_link(dir.path());
    if (!linked) GTEST_SKIP() << "needs Wine's view of Unix links";
    // The linked path is a working path: the plain file system goes through it.
    ASSERT_TRUE(following->write_file(join_path(*linked, "probe"), "x", false).ok());
    ASSERT_TRUE(following->remove_file(join_path(*linked, "probe")).ok());
  }
  std::string in_dir(const char* name) const { return join_path(dir.path(), name); }
  std::string in_link(const char* name) const { return join_path(*linked, name); }

  test::Win32TempDir dir;
  std::optional<std::string> linked;
  std::unique_ptr<FileSystem> elevated = win32::make_file_system(true);
  std::unique_ptr<FileSystem> following = win32::make_file_system(false);
};

TEST_F(LinkSafeFileSystem, AStateFileWriteThroughALinkedFolderIsRefused) {
  ASSERT_TRUE(following->write_file(in_dir("watchdog_state.json"), "old", false).ok());
  auto failure = write_atomically(*elevated, in_link("watchdog_state.json"),
                                  in_link("watchdog_state.json.tmp"), "new");
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->stage, AtomicWriteFailure::Stage::CreateTemp);
  EXPECT_NE(failure->text.find("refused while elevated"), std::string::npos) << failure->text;
  EXPECT_NE(failure->text.find("leads through a link"), std::string::npos) << failure->text;
  EXPECT_EQ(*following->read_file(in_dir("watchdog_state.json")), "old");
  EXPECT_FALSE(exists(in_dir("watchdog_state.json.tmp")));
}

TEST_F(LinkSafeFileSystem, EveryOtherOperationThroughALinkedFolderIsRefused) {
  ASSERT_TRUE(following->write_file(in_dir("corvane.log"), "kept\n", false).ok());
  EXPECT_FALSE(elevated->write_shared(in_link("corvane.log"), "more\n", false).ok());
  EXPECT_FALSE(elevated->write_shared(in_link("corvane.log"), "more\n", true).ok());
  EXPECT_FALSE(elevated->write_file(in_link("corvane.log"), "more\n", true).ok());
  EXPECT_FALSE(
      elevated->replace_file(in_link("corvane.log"), in_link("corvane.previous.log")).ok());
  EXPECT_FALSE(elevated->remove_file(in_link("corvane.log")).ok());
  EXPECT_FALSE(elevated->read_file(in_link("corvane.log")).ok());
  EXPECT_FALSE(elevated->create_directories(in_link("Corvane\\data")).ok());
  EXPECT_FALSE(elevated->write_shared(in_link("new.log"), "x", false).ok());

  EXPECT_EQ(*following->read_file(in_dir("corvane.log")), "kept\n");
  EXPECT_FALSE(exists(in_dir("corvane.previous.log")));
  EXPECT_FALSE(exists(in_dir("Corvane")));
  EXPECT_FALSE(exists(in_dir("new.log")));
}

win32::UniqueHandle open_for_owner(const std::string& path, DWORD access) {
  return win32::UniqueHandle(CreateFileW(
      wide(to_wide(path)), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
}

// What the elevated file system makes names the token's user as its owner (Windows would
// otherwise give it to the Administrators group, and the own-folder check would refuse
// every later write into it). Wine shows every file as the user's whatever was asked, so
// this holds the seam: the owner as read from a handle, compared with the token's user.
TEST(ElevatedOwnership, WhatTheElevatedFileSystemMakesIsTheUsers) {
  test::Win32TempDir dir;
  const std::unique_ptr<FileSystem> elevated = win32::make_file_system(true);
  const std::string folder = join_path(dir.path(), "Corvane\\CorvaneData");
  ASSERT_TRUE(elevated->create_directories(folder).ok());
  const std::string target = join_path(folder, "config.json");
  ASSERT_FALSE(write_atomically(*elevated, target, target + ".tmp", "{}").has_value());
  ASSERT_TRUE(elevated->write_shared(join_path(folder, "corvane.log"), "a\n", false).ok());
  ASSERT_TRUE(win32::token_user_sid().has_value());
  for (const std::string& made :
       {folder, parent_path(folder), target, join_path(folder, "corvane.log")}) {
    const win32::UniqueHandle handle = open_for_owner(made, READ_CONTROL);
    ASSERT_TRUE(handle) << made;
    EXPECT_EQ(win32::owner_sid_of(handle.get()), win32::token_user_sid()) << made;
    EXPECT_EQ(folder_owner(win32::owner_sid_of(handle.get()), win32::token_user_sid()),
              FolderOwner::User)
        << made;
  }
  EXPECT_EQ(created_object_descriptor(win32::token_user_sid()), "O:" + *win32::token_user_sid());
}

// A handle that may not read the security descriptor tells no owner, and a folder whose
// owner cannot be read is not the user's: outside the profile it is refused.
TEST(ElevatedOwnership, AFolderWhoseOwnerCannotBeReadIsNotTheUsers) {
  test::Win32TempDir dir;
  const win32::UniqueHandle blind = open_for_owner(dir.path(), FILE_READ_ATTRIBUTES);
  ASSERT_TRUE(blind);
  EXPECT_EQ(win32::owner_sid_of(blind.get()), std::nullopt);
  const FolderOwner owner = folder_owner(win32::owner_sid_of(blind.get()), win32::token_user_sid());
  EXPECT_EQ(owner, FolderOwner::Unreadable);
  const Status checked =
      check_data_folder("D:\\Tools\\Corvane\\CorvaneData", win32::token_profile_folder(), owner);
  ASSERT_FALSE(checked.ok());
  EXPECT_NE(checked.error().find("cannot be read"), std::string::npos) << checked.error();
}

TEST_F(LinkSafeFileSystem, OrdinaryWritesStillWork) {
  const std::string folder = in_dir("Corvane\\data");
  ASSERT_TRUE(elevated->create_directories(folder).ok());
  const std::string target = join_path(folder, "config.json");
  EXPECT_FALSE(write_atomically(*elevated, target, target + ".tmp", "one").has_value());
  EXPECT_FALSE(write_atomically(*elevated, target, target + ".tmp", "two").has_value());
  EXPECT_EQ(*elevated->read_file(target), "two");
  EXPECT_FALSE(exists(target + ".tmp"));

  const std::string log = join_path(folder, "corvane.log");
  ASSERT_TRUE(elevated->write_shared(log, "a\n", false).ok());
  ASSERT_TRUE(elevated->write_shared(log, "b\n", false).ok());
  EXPECT_EQ(*elevated->read_file(log), "a\nb\n");
  ASSERT_TRUE(elevated->replace_file(log, join_path(folder, "corvane.previous.log")).ok());
  EXPECT_EQ(*elevated->read_file(join_path(folder, "corvane.previous.log")), "a\nb\n");
  EXPECT_FALSE(exists(log));
  ASSERT_TRUE(elevated->write_shared(log, "c\n", true).ok());
  EXPECT_EQ(*elevated->read_file(log), "c\n");

  ASSERT_TRUE(elevated->write_file(join_path(folder, "export.csv"), "long text", true).ok());
  ASSERT_TRUE(elevated->write_file(join_path(folder, "export.csv"), "short", true).ok());
  EXPECT_EQ(*elevated->read_file(join_path(folder, "export.csv")), "short");
  ASSERT_TRUE(elevated->remove_file(join_path(folder, "export.csv")).ok());
  EXPECT_FALSE(exists(join_path(folder, "export.csv")));
  EXPECT_TRUE(elevated->remove_file(join_path(folder, "export.csv")).ok()) << "already gone";
}

TEST_F(LinkSafeFileSystem, AFailedRenameDeletesTheTemporaryFileThroughItsHandle) {
  const std::string target = in_dir("config.json");
  ASSERT_TRUE(elevated->write_file(target, "old", false).ok());
  // Another program holds the target open without delete sharing: the rename must fail.
  win32::UniqueHandle holder(CreateFileW(wide(to_wide(target)), GENERIC_READ, FILE_SHARE_READ,
                                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(holder.valid());
  auto failure = write_atomically(*elevated, target, target + ".tmp", "new");
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->stage, AtomicWriteFailure::Stage::Rename) << failure->text;
  holder.reset();
  EXPECT_EQ(*elevated->read_file(target), "old");
  EXPECT_FALSE(exists(target + ".tmp"));
}

TEST_F(LinkSafeFileSystem, AFileWithASecondNameIsNotWrittenThrough) {
  const std::string other = in_dir("other.txt");
  ASSERT_TRUE(following->write_file(other, "someone else's", false).ok());
  if (!CreateHardLinkW(wide(to_wide(in_dir("corvane.log"))), wide(to_wide(other)), nullptr))
    GTEST_SKIP() << "no hard links here";
  const Status appended = elevated->write_shared(in_dir("corvane.log"), "line\n", false);
  ASSERT_FALSE(appended.ok());
  EXPECT_NE(appended.error().find("hard links"), std::string::npos) << appended.error();
  // A temporary name left as a second name of another file is only unlinked; the file
  // keeps its content.
  if (!CreateHardLinkW(wide(to_wide(in_dir("state.json.tmp"))), wide(to_wide(other)), nullptr))
    GTEST_SKIP() << "no hard links here";
  EXPECT_FALSE(write_atomically(*elevated, in_dir("state.json"), in_dir("state.json.tmp"), "mine")
                   .has_value());
  EXPECT_EQ(*elevated->read_file(in_dir("state.json")), "mine");
  EXPECT_EQ(*following->read_file(other), "someone else's");
}

// A file written whole replaces its target only when that is a plain file of one name: a
// link or a second name of another file where the program's file should be is refused and
// left as found, with the file behind it.
TEST_F(LinkSafeFileSystem, AWholeFileIsNotWrittenOverALinkOrASecondName) {
  const std::string victim = in_dir("victim.exe");
  ASSERT_TRUE(following->write_file(victim, "someone else's", false).ok());
  const std::string planted = in_dir("uninstall.exe");
  const test::UnixSymlink link(victim, planted);
  ASSERT_TRUE(link.made());
  auto failure = write_atomically(*elevated, planted, planted + ".tmp", "mine");
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->stage, AtomicWriteFailure::Stage::CreateTemp);
  EXPECT_NE(failure->text.find("refused while elevated"), std::string::npos) << failure->text;
  EXPECT_EQ(*following->read_file(victim), "someone else's");
  EXPECT_EQ(*following->read_file(planted), "someone else's");  // still the link
  EXPECT_FALSE(exists(planted + ".tmp"));

  const std::string second = in_dir("Corvane.lnk");
  if (!CreateHardLinkW(wide(to_wide(second)), wide(to_wide(victim)), nullptr))
    GTEST_SKIP() << "no hard links here";
  failure = write_atomically(*elevated, second, second + ".tmp", "mine");
  ASSERT_TRUE(failure.has_value());
  EXPECT_NE(failure->text.find("hard links"), std::string::npos) << failure->text;
  EXPECT_EQ(*following->read_file(victim), "someone else's");
  EXPECT_FALSE(exists(second + ".tmp"));
}

TEST_F(LinkSafeFileSystem, ATemporaryNameThatIsAFolderFailsAtItsCreation) {
  const std::string target = in_dir("baseline_snapshot.json");
  ASSERT_TRUE(elevated->write_file(target, "old", false).ok());
  ASSERT_TRUE(elevated->create_directories(target + ".tmp").ok());
  auto failure = write_atomically(*elevated, target, target + ".tmp", "new");
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->stage, AtomicWriteFailure::Stage::CreateTemp) << failure->text;
  EXPECT_EQ(*elevated->read_file(target), "old");
  EXPECT_TRUE(exists(target + ".tmp"));
}

// A file name that is itself a link to another file (a symbolic link, a reparse point):
// the elevated copy does not read through it. Made here where the system can; Wine 8
// answers CreateSymbolicLinkW with success and makes nothing, so there the link is one
// the system already holds: Debian's /etc/os-release, a Unix link to
// ../usr/lib/os-release, which Wine follows as Windows follows a symbolic link.
TEST_F(LinkSafeFileSystem, AReadThroughAFileThatIsALinkIsRefused) {
  const std::string other = in_dir("someone_elses.json");
  ASSERT_TRUE(following->write_file(other, "someone else's", false).ok());
  std::string name = in_dir("baseline_snapshot.json");
  bool made_here = CreateSymbolicLinkW(wide(to_wide(name)), wide(to_wide(other)), 0) != 0 &&
                   following->read_file(name).ok();
  if (!made_here) name = "Z:\\etc\\os-release";
  const Result<std::string> through = following->read_file(name);
  if (!through.ok()) GTEST_SKIP() << "no file link here";
  EXPECT_FALSE(through->empty());  // a working link

  const Result<std::string> read = elevated->read_file(name);
  ASSERT_FALSE(read.ok());
  EXPECT_NE(read.error().find("refused while elevated"), std::string::npos) << read.error();
  if (made_here) {
    EXPECT_FALSE(elevated->write_shared(name, "mine", true).ok());
    EXPECT_EQ(*following->read_file(other), "someone else's");
  }
}

}  // namespace
}  // namespace corvane

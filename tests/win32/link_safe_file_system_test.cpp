// The elevated file system under Wine: a write through a folder that is a link is
// refused and leaves nothing behind, and ordinary writes still work.

#include <windows.h>
#include <sddl.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/wide_string.h"
#include "platform/link_refusal.h"
#include "platform/paths.h"
#include "platform/win32/process_token.h"
#include "platform/win32/security_calls.h"
#include "platform/win32/unique_handle.h"
#include "platform/win32/win32_file_system.h"
#include "platform/win32/win32_object_security.h"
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
      check_data_folder("D:\\Tools\\Corvane\\CorvaneData", win32::token_profile_folder(), owner,
                        FolderWriters{FolderWriters::Kind::OnlyTheUser});
  ASSERT_FALSE(checked.ok());
  EXPECT_NE(checked.error().find("cannot be read"), std::string::npos) << checked.error();
}

// What one creation received: whether it had a descriptor at all, and what that named.
struct Creation {
  std::string path;
  bool descriptor = false;
  std::optional<std::string> owner;
  bool has_list = false;        // a DACL of its own (a file's comes from its folder)
  bool list_protected = false;  // inherits nothing from the folder above
  FolderAccessList access;
};

std::optional<std::string> sid_text(PSID sid) {
  LPWSTR text = nullptr;
  if (!sid || !ConvertSidToStringSidW(sid, &text)) return std::nullopt;
  std::string out = from_wide(reinterpret_cast<const char16_t*>(text), wcslen(text));
  LocalFree(text);
  return out;
}

// The elevated file system's security calls, with the owner, the access list and the
// profile answered by the test (Wine keeps no descriptors, so every folder would show as
// the user's with a list Wine makes up) and every creation recorded with what it received
// before it goes to the system.
class RecordedSecurity : public win32::SecurityCalls {
 public:
  std::optional<std::string> owner;        // none: the system's answer
  std::optional<FolderAccessList> access;  // none: the system's answer
  // Away from the test's folders, which lie in the prefix's profile.
  std::optional<std::string> profile = std::string("C:\\Nowhere\\u");
  std::vector<Creation> made;

  std::optional<std::string> profile_folder() override { return profile; }
  std::optional<std::string> owner_of(HANDLE object) override {
    return owner ? owner : SecurityCalls::owner_of(object);
  }
  FolderAccessList access_of(HANDLE object) override {
    return access ? *access : SecurityCalls::access_of(object);
  }
  HANDLE create_file(const wchar_t* name, DWORD access_mask, DWORD share,
                     SECURITY_ATTRIBUTES* attributes, DWORD disposition, DWORD flags) override {
    record(name, attributes);
    return SecurityCalls::create_file(name, access_mask, share, attributes, disposition, flags);
  }
  bool create_folder(const wchar_t* name, SECURITY_ATTRIBUTES* attributes) override {
    record(name, attributes);
    return SecurityCalls::create_folder(name, attributes);
  }

 private:
  void record(const wchar_t* name, SECURITY_ATTRIBUTES* attributes) {
    Creation c;
    c.path = from_wide(reinterpret_cast<const char16_t*>(name), wcslen(name));
    PSECURITY_DESCRIPTOR sd = attributes ? attributes->lpSecurityDescriptor : nullptr;
    c.descriptor = sd != nullptr;
    if (sd) {
      PSID sid = nullptr;
      BOOL defaulted = FALSE;
      if (GetSecurityDescriptorOwner(sd, &sid, &defaulted)) c.owner = sid_text(sid);
      BOOL present = FALSE;
      PACL list = nullptr;
      c.has_list = GetSecurityDescriptorDacl(sd, &present, &list, &defaulted) && present;
      SECURITY_DESCRIPTOR_CONTROL control = 0;
      DWORD revision = 0;
      c.list_protected = GetSecurityDescriptorControl(sd, &control, &revision) &&
                         (control & SE_DACL_PROTECTED) != 0;
      c.access = win32::access_list_of_descriptor(sd, win32::token_user_sid());
    }
    made.push_back(std::move(c));
  }
};

const Creation* creation_of(const RecordedSecurity& security, const std::string& path) {
  for (const Creation& c : security.made) {
    if (same_windows_path(c.path, path)) return &c;
  }
  return nullptr;
}

// Every file and folder the elevated file system makes is created with a descriptor that
// names the token's user as owner (Windows would otherwise give it to the Administrators
// group); a folder also with a protected list that lets in the user, SYSTEM and
// Administrators alone, a file with none of its own, so it takes its checked folder's.
TEST(ElevatedOwnership, EveryCreationReceivesTheUsersDescriptor) {
  test::Win32TempDir dir;
  RecordedSecurity security;
  security.profile = win32::token_profile_folder();  // the test's folders lie inside it
  const std::unique_ptr<FileSystem> elevated = win32::make_file_system(security);
  const std::string folder = join_path(dir.path(), "Corvane\\CorvaneData");
  ASSERT_TRUE(elevated->create_directories(folder).ok());
  const std::string config = join_path(folder, "config.json");
  ASSERT_FALSE(write_atomically(*elevated, config, config + ".tmp", "{}").has_value());
  ASSERT_TRUE(elevated->write_shared(join_path(folder, "corvane.log"), "a\n", false).ok());
  ASSERT_TRUE(elevated->write_file(join_path(folder, "export.csv"), "t", true).ok());
  ASSERT_TRUE(win32::token_user_sid().has_value());

  for (const std::string& made : {parent_path(folder), folder}) {
    const Creation* c = creation_of(security, made);
    ASSERT_NE(c, nullptr) << made;
    EXPECT_TRUE(c->descriptor) << made;
    EXPECT_EQ(c->owner, win32::token_user_sid()) << made;
    EXPECT_TRUE(c->has_list && c->list_protected) << made;
    EXPECT_EQ(folder_writers(c->access), FolderWriters{FolderWriters::Kind::OnlyTheUser}) << made;
    std::vector<TrusteeKind> who;
    for (const AccessEntry& e : c->access.entries) {
      EXPECT_TRUE(e.allows) << made;
      EXPECT_EQ(e.rights, 0x1F01FFu) << made;
      who.push_back(e.trustee);
    }
    EXPECT_EQ(who, (std::vector<TrusteeKind>{TrusteeKind::User, TrusteeKind::LocalSystem,
                                             TrusteeKind::Administrators}))
        << made;
  }
  for (const std::string& made :
       {config + ".tmp", join_path(folder, "corvane.log"), join_path(folder, "export.csv")}) {
    const Creation* c = creation_of(security, made);
    ASSERT_NE(c, nullptr) << made;
    EXPECT_TRUE(c->descriptor) << made;
    EXPECT_EQ(c->owner, win32::token_user_sid()) << made;
    EXPECT_FALSE(c->has_list) << made;
  }
  EXPECT_EQ(security.made.size(), 5u);
}

// Outside the profile, a folder whose owner is not the token's user is refused, whatever
// else it shows: the folder's owner is compared with the user, not with itself.
TEST(ElevatedOwnership, AFolderOwnedByAnotherAccountIsRefusedOutsideTheProfile) {
  test::Win32TempDir dir;
  RecordedSecurity security;
  security.access = FolderAccessList{FolderAccessList::Read::Entries, {}};
  const std::unique_ptr<FileSystem> elevated = win32::make_file_system(security);
  const std::string target = join_path(dir.path(), "config.json");

  security.owner = "S-1-5-32-544";  // Administrators: what an elevated administrator makes
  auto failure = write_atomically(*elevated, target, target + ".tmp", "{}");
  ASSERT_TRUE(failure.has_value());
  EXPECT_NE(failure->text.find("nor owned by that user"), std::string::npos) << failure->text;
  EXPECT_FALSE(exists(target + ".tmp"));
  EXPECT_FALSE(exists(target));
  EXPECT_TRUE(security.made.empty());

  security.owner = win32::token_user_sid();
  EXPECT_FALSE(write_atomically(*elevated, target, target + ".tmp", "{}").has_value());
  EXPECT_EQ(*elevated->read_file(target), "{}");
}

// Outside the profile, a folder the user owns is written into only when nobody but the
// user, SYSTEM and Administrators may write into it; what its access list says is the
// seam's answer here (Wine makes one up from the Unix mode).
TEST(ElevatedDataFolders, AFolderOthersMayWriteIntoIsRefusedOutsideTheProfile) {
  using Read = FolderAccessList::Read;
  const std::vector<AccessEntry> three{{TrusteeKind::User, 0x1F01FF, true, false},
                                       {TrusteeKind::LocalSystem, 0x1F01FF, true, false},
                                       {TrusteeKind::Administrators, 0x1F01FF, true, false}};
  auto with = [&](AccessEntry more) {
    std::vector<AccessEntry> out = three;
    out.push_back(more);
    return FolderAccessList{Read::Entries, out};
  };
  struct Case {
    const char* name;
    FolderAccessList access;
    const char* refusal;  // empty: written
  };
  const std::vector<Case> cases{
      {"only the user, SYSTEM and Administrators", {Read::Entries, three}, ""},
      {"Authenticated Users may modify (inherited)",
       with({TrusteeKind::Other, 0x1301BF, true, false}), "may write into"},
      {"Everyone may write", with({TrusteeKind::Other, 0x120116, true, false}), "may write into"},
      {"no access list", {Read::NoList, {}}, "has no access list"},
      {"the list cannot be read", {Read::Unreadable, {}}, "cannot be read"},
      {"Everyone is denied writing", with({TrusteeKind::Other, 0x1F01FF, false, false}), ""},
  };
  for (const Case& c : cases) {
    test::Win32TempDir dir;
    RecordedSecurity security;
    security.owner = win32::token_user_sid();
    security.access = c.access;
    const std::unique_ptr<FileSystem> elevated = win32::make_file_system(security);
    const std::string target = join_path(dir.path(), "baseline_snapshot.json");
    const auto failure = write_atomically(*elevated, target, target + ".tmp", "{}");
    const Status appended =
        elevated->write_shared(join_path(dir.path(), "corvane.log"), "a", false);
    if (std::string(c.refusal).empty()) {
      EXPECT_FALSE(failure.has_value()) << c.name << ": " << failure->text;
      EXPECT_TRUE(appended.ok()) << c.name;
      continue;
    }
    ASSERT_TRUE(failure.has_value()) << c.name;
    EXPECT_NE(failure->text.find("refused while elevated"), std::string::npos) << failure->text;
    EXPECT_NE(failure->text.find(c.refusal), std::string::npos) << failure->text;
    EXPECT_FALSE(appended.ok()) << c.name;
    EXPECT_FALSE(exists(target)) << c.name;
    EXPECT_FALSE(exists(join_path(dir.path(), "corvane.log"))) << c.name;
    EXPECT_TRUE(security.made.empty()) << c.name;
  }
}

// A folder of its own is still made inside a folder the user owns that others may write
// into (a portable copy's folder on another drive), and what it makes there is then the
// user's alone: its protected list is what the later writes are checked against.
TEST(ElevatedDataFolders, CorvaneDataIsMadeInAFolderOthersMayWriteInto) {
  test::Win32TempDir dir;
  RecordedSecurity security;
  security.owner = win32::token_user_sid();
  security.access = FolderAccessList{FolderAccessList::Read::Entries,
                                     {{TrusteeKind::Other, 0x1301BF, true, false}}};
  const std::unique_ptr<FileSystem> elevated = win32::make_file_system(security);
  const std::string data = join_path(dir.path(), "CorvaneData");
  ASSERT_TRUE(elevated->create_directories(data).ok());
  const Creation* made = creation_of(security, data);
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->list_protected);
  // The new folder, as the system would now answer for it: the list it was made with.
  security.access = made->access;
  EXPECT_TRUE(elevated->write_shared(join_path(data, "corvane.log"), "a", false).ok());
}

// The access list as the Windows layer reads it from a descriptor: each entry's account,
// rights and kind, the token's user told apart, and a list that is missing or NULL.
TEST(ElevatedDataFolders, TheAccessListIsReadFromTheDescriptor) {
  ASSERT_TRUE(win32::token_user_sid().has_value());
  const std::string user = *win32::token_user_sid();
  using Kind = FolderWriters::Kind;
  struct Case {
    const char* name;
    std::string sddl;
    FolderWriters expected;
  };
  const std::vector<Case> cases{
      {"inherited Authenticated Users Modify",
       "D:(A;OICIID;0x1301bf;;;AU)(A;OICIID;FA;;;SY)(A;OICIID;FA;;;BA)(A;OICIID;FA;;;" + user + ")",
       {Kind::Others, 0x10006}},
      {"Everyone may write", "D:(A;;0x120116;;;WD)(A;;FA;;;" + user + ")", {Kind::Others, 0x6}},
      {"what an elevated copy makes", *created_folder_descriptor(user), {Kind::OnlyTheUser}},
      {"Everyone denied, the user allowed",
       "D:(D;;FA;;;WD)(A;;FA;;;" + user + ")",
       {Kind::OnlyTheUser}},
      {"another user", "D:(A;;FA;;;S-1-5-21-1-2-3-1002)", {Kind::Others, 0xD0046}},
      {"no access list at all", "O:" + user, {Kind::Everyone}},
  };
  for (const Case& c : cases) {
    PSECURITY_DESCRIPTOR sd = nullptr;
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(wide(to_wide(c.sddl)),
                                                                     SDDL_REVISION_1, &sd, nullptr))
        << c.name;
    EXPECT_EQ(folder_writers(win32::access_list_of_descriptor(sd, user)), c.expected) << c.name;
    LocalFree(sd);
  }
  // A NULL access list (Wine's SDDL reader makes an empty one of "D:NO_ACCESS_CONTROL").
  SECURITY_DESCRIPTOR null_list{};
  ASSERT_TRUE(InitializeSecurityDescriptor(&null_list, SECURITY_DESCRIPTOR_REVISION));
  ASSERT_TRUE(SetSecurityDescriptorDacl(&null_list, TRUE, nullptr, FALSE));
  EXPECT_EQ(folder_writers(win32::access_list_of_descriptor(&null_list, user)),
            FolderWriters{Kind::Everyone});
  // A handle that may not read the descriptor shows no list: unreadable, not empty.
  test::Win32TempDir dir;
  const win32::UniqueHandle blind = open_for_owner(dir.path(), FILE_READ_ATTRIBUTES);
  ASSERT_TRUE(blind);
  EXPECT_EQ(win32::access_list_of(blind.get(), user).read, FolderAccessList::Read::Unreadable);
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

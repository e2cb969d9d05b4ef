#include "platform/link_refusal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace corvane {
namespace {

TEST(LinkRefusal, FinalPathsAreComparedWithoutTheirPrefixAndCaseOfAsciiLetters) {
  EXPECT_EQ(plain_windows_path("\\\\?\\C:\\Users\\u\\AppData\\Local\\Corvane"),
            "C:\\Users\\u\\AppData\\Local\\Corvane");
  EXPECT_EQ(plain_windows_path("\\\\?\\UNC\\srv\\share\\x"), "\\\\srv\\share\\x");
  EXPECT_EQ(plain_windows_path("\\\\?\\C:\\"), "C:\\");
  EXPECT_EQ(plain_windows_path("C:/Users/u/"), "C:\\Users\\u");
  EXPECT_TRUE(same_windows_path("c:\\users\\U\\appdata", "\\\\?\\C:\\Users\\u\\AppData"));
  // Outside ASCII a difference of case is not guessed at: it refuses.
  EXPECT_FALSE(same_windows_path("C:\\Users\\\xC3\xA9mile", "\\\\?\\C:\\Users\\\xC3\x89mile"));
  EXPECT_TRUE(same_windows_path("C:\\Users\\\xC3\xA9mile", "\\\\?\\C:\\Users\\\xC3\xA9mile"));
}

struct OpenedCase {
  const char* name;
  OpenedObject opened;
  OpenedAs as;
  const char* refusal;  // empty: accepted
};

class OpenedObjects : public testing::TestWithParam<OpenedCase> {};

TEST_P(OpenedObjects, AreAcceptedOnlyWhereAsked) {
  const OpenedCase& c = GetParam();
  const Status checked =
      check_opened_object("C:\\Users\\u\\AppData\\Local\\Corvane\\corvane.log", c.opened, c.as);
  EXPECT_EQ(checked.ok() ? std::string() : checked.error(), c.refusal) << c.name;
}

constexpr const char* kHere = "\\\\?\\C:\\Users\\u\\AppData\\Local\\Corvane\\corvane.log";

INSTANTIATE_TEST_SUITE_P(
    Elevated, OpenedObjects,
    testing::Values(
        OpenedCase{"plain file", {kHere, false, false, 1}, OpenedAs::Write, ""},
        OpenedCase{"a junction on the way",
                   {"\\\\?\\C:\\Windows\\System32\\corvane.log", false, false, 1},
                   OpenedAs::Write,
                   "refused while elevated: C:\\Users\\u\\AppData\\Local\\Corvane\\corvane.log "
                   "leads through a link to C:\\Windows\\System32\\corvane.log"},
        OpenedCase{"a junction on the way, even to read",
                   {"\\\\?\\C:\\Windows\\System32\\corvane.log", false, false, 1},
                   OpenedAs::Read,
                   "refused while elevated: C:\\Users\\u\\AppData\\Local\\Corvane\\corvane.log "
                   "leads through a link to C:\\Windows\\System32\\corvane.log"},
        OpenedCase{"the file is a link",
                   {kHere, true, false, 1},
                   OpenedAs::Write,
                   "refused while elevated: C:\\Users\\u\\AppData\\Local\\Corvane\\corvane.log "
                   "is a link (reparse point)"},
        OpenedCase{"the file is a link, even to read",
                   {kHere, true, false, 1},
                   OpenedAs::Read,
                   "refused while elevated: C:\\Users\\u\\AppData\\Local\\Corvane\\corvane.log "
                   "is a link (reparse point)"},
        OpenedCase{
            "a link is removed or renamed itself", {kHere, true, false, 1}, OpenedAs::Entry, ""},
        OpenedCase{"a second name",
                   {kHere, false, false, 2},
                   OpenedAs::Write,
                   "refused while elevated: C:\\Users\\u\\AppData\\Local\\Corvane\\corvane.log "
                   "has 2 names (hard links)"},
        OpenedCase{"a second name is fine to read", {kHere, false, false, 2}, OpenedAs::Read, ""},
        OpenedCase{"a folder where a file was asked for",
                   {kHere, false, true, 1},
                   OpenedAs::Write,
                   "C:\\Users\\u\\AppData\\Local\\Corvane\\corvane.log is a folder"},
        OpenedCase{"a folder", {kHere, false, true, 1}, OpenedAs::Folder, ""},
        OpenedCase{"a folder that is a junction itself",
                   {kHere, true, true, 1},
                   OpenedAs::Folder,
                   "refused while elevated: C:\\Users\\u\\AppData\\Local\\Corvane\\corvane.log "
                   "is a link (reparse point)"}));

// Nobody but the user, SYSTEM and Administrators may write into the folder: what the
// owner's part of the checks below assumes.
const FolderWriters kOnlyTheUser{FolderWriters::Kind::OnlyTheUser};

// Elevated, the program writes only into the user's own folders: inside the profile its
// token names, or owned by that user. LOCALAPPDATA pointed at System32 or at another
// user's profile is refused.
TEST(DataFolders, AnElevatedCopyWritesOnlyIntoTheUsersOwnFolders) {
  struct Case {
    const char* name;
    const char* folder;
    std::optional<std::string> profile;
    FolderOwner owner;
    const char* refusal;  // empty: accepted
  };
  const std::string profile = "C:\\Users\\u";
  const std::vector<Case> cases{
      {"the state folder in the profile", "C:\\Users\\u\\AppData\\Local\\Corvane", profile,
       FolderOwner::Other, ""},
      {"the profile itself", "C:\\Users\\u", profile, FolderOwner::Other, ""},
      {"another case, a final path's prefix", "\\\\?\\c:\\users\\U\\AppData", profile,
       FolderOwner::Other, ""},
      {"System32", "C:\\Windows\\System32\\Corvane", profile, FolderOwner::Other,
       "refused while elevated: C:\\Windows\\System32\\Corvane is neither inside the profile "
       "of the user running Corvane (C:\\Users\\u) nor owned by that user"},
      {"another user's profile", "C:\\Users\\v\\AppData\\Local\\Corvane", profile,
       FolderOwner::Other,
       "refused while elevated: C:\\Users\\v\\AppData\\Local\\Corvane is neither inside the "
       "profile of the user running Corvane (C:\\Users\\u) nor owned by that user"},
      {"a profile whose name starts like the user's", "C:\\Users\\u2\\AppData", profile,
       FolderOwner::Other,
       "refused while elevated: C:\\Users\\u2\\AppData is neither inside the profile of the "
       "user running Corvane (C:\\Users\\u) nor owned by that user"},
      {"a portable folder the user made", "D:\\Apps\\Corvane\\CorvaneData", profile,
       FolderOwner::User, ""},
      {"profile unknown, the user's own folder", "D:\\Apps\\CorvaneData", std::nullopt,
       FolderOwner::User, ""},
      {"profile unknown", "C:\\Users\\u\\AppData", std::nullopt, FolderOwner::Other,
       "refused while elevated: C:\\Users\\u\\AppData is not owned by the user running "
       "Corvane, whose profile folder is unknown"},
      {"a folder whose owner cannot be read is not the user's", "D:\\Apps\\CorvaneData", profile,
       FolderOwner::Unreadable,
       "refused while elevated: D:\\Apps\\CorvaneData is not inside the profile of the user "
       "running Corvane (C:\\Users\\u), and its owner cannot be read"},
      {"an unreadable owner inside the profile", "C:\\Users\\u\\AppData\\Local\\Corvane", profile,
       FolderOwner::Unreadable, ""},
      {"neither owner nor profile known", "D:\\Apps\\CorvaneData", std::nullopt,
       FolderOwner::Unreadable,
       "refused while elevated: the owner of D:\\Apps\\CorvaneData cannot be read, and the "
       "profile folder of the user running Corvane is unknown"},
  };
  for (const Case& c : cases) {
    const Status checked = check_data_folder(c.folder, c.profile, c.owner, kOnlyTheUser);
    EXPECT_EQ(checked.ok() ? std::string() : checked.error(), c.refusal) << c.name;
  }
}

// The folder's owner against the token's user, both as SID text: only a match that could
// be read makes the folder the user's.
TEST(DataFolders, AFolderIsTheUsersOnlyWhenBothOwnerAndUserCouldBeRead) {
  struct Case {
    const char* name;
    std::optional<std::string> owner;
    std::optional<std::string> user;
    FolderOwner expected;
  };
  const std::string user = "S-1-5-21-1004336348-1177238915-682003330-1001";
  const std::vector<Case> cases{
      {"the user", user, user, FolderOwner::User},
      {"the same SID in another case", "s-1-5-21-1004336348-1177238915-682003330-1001", user,
       FolderOwner::User},
      {"Administrators (what an elevated administrator makes)", "S-1-5-32-544", user,
       FolderOwner::Other},
      {"a user whose SID starts like this one's", user + "0", user, FolderOwner::Other},
      {"the owner cannot be read", std::nullopt, user, FolderOwner::Unreadable},
      {"the user cannot be read", user, std::nullopt, FolderOwner::Unreadable},
      {"neither can", std::nullopt, std::nullopt, FolderOwner::Unreadable},
      {"no SID text", "", "", FolderOwner::Unreadable},
  };
  for (const Case& c : cases) EXPECT_EQ(folder_owner(c.owner, c.user), c.expected) << c.name;
}

// What an elevated copy makes names the token's user as its owner, so that a folder it
// made outside the profile (a portable copy's CorvaneData) passes the own-folder check at
// every later write; the Administrators group an elevated administrator's objects
// otherwise get would not.
TEST(DataFolders, WhatAnElevatedCopyMakesIsOwnedByItsUser) {
  const std::string user = "S-1-5-21-1004336348-1177238915-682003330-1001";
  EXPECT_EQ(created_object_descriptor(user), "O:" + user);
  const std::string portable = "D:\\Tools\\Corvane\\CorvaneData";
  const std::optional<std::string> profile = "C:\\Users\\u";
  const std::string owner = created_object_descriptor(user)->substr(2);
  EXPECT_TRUE(check_data_folder(portable, profile, folder_owner(owner, user), kOnlyTheUser).ok());
  EXPECT_FALSE(
      check_data_folder(portable, profile, folder_owner("S-1-5-32-544", user), kOnlyTheUser).ok());
  // Nothing that is not SID text reaches a descriptor: no owner is asked for, and nothing
  // is made.
  for (const char* text :
       {"", "S-1-", "S-1-5-21-1)(A;;GA;;;WD", "D:P", "O:BA", "S-1-5--1", "S-1-5-21-1-"}) {
    EXPECT_EQ(created_object_descriptor(std::string(text)), std::nullopt) << text;
  }
  EXPECT_EQ(created_object_descriptor(std::nullopt), std::nullopt);
}

// A folder's access list, reduced to who besides the user, SYSTEM and Administrators may
// write into it. Every entry counts, inherited or not, also one that applies only to what
// the folder will hold (the program's files inherit it); a deny entry grants nothing.
TEST(DataFolders, WhoMayWriteIntoAFolderIsReadFromItsWholeAccessList) {
  using Read = FolderAccessList::Read;
  using Kind = FolderWriters::Kind;
  constexpr std::uint32_t kFull = 0x1F01FF;          // FILE_ALL_ACCESS
  constexpr std::uint32_t kModify = 0x1301BF;        // "Modify"
  constexpr std::uint32_t kReadExecute = 0x1200A9;   // "Read & execute"
  constexpr std::uint32_t kGenericWrite = 0x120116;  // FILE_GENERIC_WRITE
  const std::vector<AccessEntry> only_three{{TrusteeKind::User, kFull, true, false},
                                            {TrusteeKind::LocalSystem, kFull, true, false},
                                            {TrusteeKind::Administrators, kFull, true, false}};
  auto with = [&](std::vector<AccessEntry> more) {
    std::vector<AccessEntry> out = only_three;
    out.insert(out.end(), more.begin(), more.end());
    return FolderAccessList{Read::Entries, out};
  };
  struct Case {
    const char* name;
    FolderAccessList list;
    FolderWriters expected;
  };
  const std::vector<Case> cases{
      {"only the user, SYSTEM and Administrators",
       {Read::Entries, only_three},
       {Kind::OnlyTheUser}},
      {"inherited from the drive's root: Authenticated Users, Modify",
       with({{TrusteeKind::Other, kModify, true, false}}),
       {Kind::Others, 0x10006}},
      {"Everyone may write",
       with({{TrusteeKind::Other, kGenericWrite, true, false}}),
       {Kind::Others, 0x6}},
      {"Everyone may write what the folder will hold (inherit only)",
       with({{TrusteeKind::Other, 0x40000000, true, true}}),
       {Kind::Others, 0x40000000}},
      {"another account may delete and rename what it holds",
       with({{TrusteeKind::Other, 0x40, true, false}}),
       {Kind::Others, 0x40}},
      {"another account may change who may",
       with({{TrusteeKind::Other, 0xC0000, true, false}}),
       {Kind::Others, 0xC0000}},
      {"TrustedInstaller is not one of the three",
       with({{TrusteeKind::TrustedInstaller, kFull, true, false}}),
       {Kind::Others, 0xD0046}},
      {"Users may read and run",
       with({{TrusteeKind::Other, kReadExecute, true, false}}),
       {Kind::OnlyTheUser}},
      {"deny entries grant nothing",
       with(
           {{TrusteeKind::Other, kFull, false, false}, {TrusteeKind::Other, kModify, false, true}}),
       {Kind::OnlyTheUser}},
      {"only deny entries",
       {Read::Entries, {{TrusteeKind::Other, kFull, false, false}}},
       {Kind::OnlyTheUser}},
      {"an empty list lets nobody in", {Read::Entries, {}}, {Kind::OnlyTheUser}},
      {"no access list (NULL DACL)", {Read::NoList, {}}, {Kind::Everyone}},
      {"the list cannot be read", {Read::Unreadable, {}}, {Kind::Unreadable}},
  };
  for (const Case& c : cases) EXPECT_EQ(folder_writers(c.list), c.expected) << c.name;
}

// Outside the profile a folder of the user's own is used only when nobody else may write
// into it; inside the profile the access list is not asked. The refusal says who may.
TEST(DataFolders, AFolderOthersMayWriteIntoIsRefusedOutsideTheProfile) {
  using Kind = FolderWriters::Kind;
  struct Case {
    const char* name;
    const char* folder;
    std::optional<std::string> profile;
    FolderOwner owner;
    FolderWriters writers;
    const char* refusal;  // empty: accepted
  };
  const std::string profile = "C:\\Users\\u";
  const std::vector<Case> cases{
      {"the user's alone",
       "D:\\Tools\\Corvane\\CorvaneData",
       profile,
       FolderOwner::User,
       {Kind::OnlyTheUser},
       ""},
      {"Authenticated Users may modify",
       "D:\\Tools\\Corvane\\CorvaneData",
       profile,
       FolderOwner::User,
       {Kind::Others, 0x10006},
       "refused while elevated: accounts other than the user running Corvane, SYSTEM and "
       "Administrators may write into D:\\Tools\\Corvane\\CorvaneData (rights 0x10006), and it "
       "is not inside the profile of the user running Corvane (C:\\Users\\u)"},
      {"no access list",
       "D:\\Tools\\CorvaneData",
       profile,
       FolderOwner::User,
       {Kind::Everyone},
       "refused while elevated: D:\\Tools\\CorvaneData has no access list, so everyone may write "
       "into it, and it is not inside the profile of the user running Corvane (C:\\Users\\u)"},
      {"the list cannot be read",
       "D:\\Tools\\CorvaneData",
       profile,
       FolderOwner::User,
       {Kind::Unreadable},
       "refused while elevated: who may write into D:\\Tools\\CorvaneData cannot be read, and it "
       "is not inside the profile of the user running Corvane (C:\\Users\\u)"},
      {"profile unknown",
       "D:\\Tools\\CorvaneData",
       std::nullopt,
       FolderOwner::User,
       {Kind::Others, 0x6},
       "refused while elevated: accounts other than the user running Corvane, SYSTEM and "
       "Administrators may write into D:\\Tools\\CorvaneData (rights 0x6), and the profile "
       "folder of the user running Corvane is unknown"},
      {"inside the profile the list is not asked",
       "C:\\Users\\u\\AppData\\Local\\Corvane",
       profile,
       FolderOwner::Other,
       {Kind::Unreadable},
       ""},
      {"another's folder is refused for its owner first",
       "D:\\Tools\\CorvaneData",
       profile,
       FolderOwner::Other,
       {Kind::OnlyTheUser},
       "refused while elevated: D:\\Tools\\CorvaneData is neither inside the profile of the user "
       "running Corvane (C:\\Users\\u) nor owned by that user"},
  };
  for (const Case& c : cases) {
    const Status checked = check_data_folder(c.folder, c.profile, c.owner, c.writers);
    EXPECT_EQ(checked.ok() ? std::string() : checked.error(), c.refusal) << c.name;
  }
}

// A folder of its own may still be made in a folder the user owns that others may write
// into (a portable copy's folder on drive D): what it makes lets only the three in, and is
// checked as above before anything is written into it.
TEST(DataFolders, AFolderOfItsOwnMayBeMadeInTheUsersFolderOthersMayWriteInto) {
  const std::optional<std::string> profile = "C:\\Users\\u";
  EXPECT_TRUE(check_own_folder("D:\\Tools\\Corvane", profile, FolderOwner::User).ok());
  EXPECT_EQ(check_own_folder("D:\\Tools", profile, FolderOwner::Other).error(),
            "refused while elevated: D:\\Tools is neither inside the profile of the user running "
            "Corvane (C:\\Users\\u) nor owned by that user");
  EXPECT_FALSE(check_own_folder("D:\\Tools", profile, FolderOwner::Unreadable).ok());
}

// A folder the elevated copy makes is the user's and lets in the user, SYSTEM and
// Administrators alone, whatever the folder above it passes on; a file takes what its
// (checked) folder passes on.
TEST(DataFolders, AFolderAnElevatedCopyMakesLetsOnlyTheThreeIn) {
  const std::string user = "S-1-5-21-1004336348-1177238915-682003330-1001";
  EXPECT_EQ(created_folder_descriptor(user),
            "O:" + user + "D:P(A;OICI;FA;;;" + user + ")(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)");
  for (const char* text : {"", "S-1-5-21-1)(A;;GA;;;WD", "D:P"}) {
    EXPECT_EQ(created_folder_descriptor(std::string(text)), std::nullopt) << text;
  }
  EXPECT_EQ(created_folder_descriptor(std::nullopt), std::nullopt);
}

}  // namespace
}  // namespace corvane

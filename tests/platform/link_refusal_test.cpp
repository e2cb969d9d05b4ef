#include "platform/link_refusal.h"

#include <gtest/gtest.h>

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

// Elevated, the program writes only into the user's own folders: inside the profile its
// token names, or owned by that user. LOCALAPPDATA pointed at System32 or at another
// user's profile is refused.
TEST(DataFolders, AnElevatedCopyWritesOnlyIntoTheUsersOwnFolders) {
  struct Case {
    const char* name;
    const char* folder;
    std::optional<std::string> profile;
    bool owned_by_user;
    const char* refusal;  // empty: accepted
  };
  const std::string profile = "C:\\Users\\u";
  const std::vector<Case> cases{
      {"the state folder in the profile", "C:\\Users\\u\\AppData\\Local\\Corvane", profile, false,
       ""},
      {"the profile itself", "C:\\Users\\u", profile, false, ""},
      {"another case, a final path's prefix", "\\\\?\\c:\\users\\U\\AppData", profile, false, ""},
      {"System32", "C:\\Windows\\System32\\Corvane", profile, false,
       "refused while elevated: C:\\Windows\\System32\\Corvane is neither inside the profile "
       "of the user running Corvane (C:\\Users\\u) nor owned by that user"},
      {"another user's profile", "C:\\Users\\v\\AppData\\Local\\Corvane", profile, false,
       "refused while elevated: C:\\Users\\v\\AppData\\Local\\Corvane is neither inside the "
       "profile of the user running Corvane (C:\\Users\\u) nor owned by that user"},
      {"a profile whose name starts like the user's", "C:\\Users\\u2\\AppData", profile, false,
       "refused while elevated: C:\\Users\\u2\\AppData is neither inside the profile of the "
       "user running Corvane (C:\\Users\\u) nor owned by that user"},
      {"a portable folder the user made", "D:\\Apps\\Corvane\\CorvaneData", profile, true, ""},
      {"profile unknown, the user's own folder", "D:\\Apps\\CorvaneData", std::nullopt, true, ""},
      {"profile unknown", "C:\\Users\\u\\AppData", std::nullopt, false,
       "refused while elevated: C:\\Users\\u\\AppData is not owned by the user running "
       "Corvane, whose profile folder is unknown"},
  };
  for (const Case& c : cases) {
    const Status checked = check_data_folder(c.folder, c.profile, c.owned_by_user);
    EXPECT_EQ(checked.ok() ? std::string() : checked.error(), c.refusal) << c.name;
  }
}

}  // namespace
}  // namespace corvane

#include "platform/link_refusal.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace corvane

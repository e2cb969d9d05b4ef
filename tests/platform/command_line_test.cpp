#include "platform/command_line.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

struct QuoteCase {
  const char* argument;
  const char* quoted;
  friend void PrintTo(const QuoteCase& c, std::ostream* os) { *os << "[" << c.argument << "]"; }
};

// Each quoted form splits back into exactly the argument under the CommandLineToArgvW
// rules: 2n backslashes + quote -> n backslashes and a quote toggle; 2n+1 backslashes +
// quote -> n backslashes and a literal quote; backslashes elsewhere are literal.
class QuoteArgument : public ::testing::TestWithParam<QuoteCase> {};

TEST_P(QuoteArgument, GivesTheArgumentBackUnderWindowsSplitting) {
  EXPECT_EQ(quote_command_line_argument(GetParam().argument), GetParam().quoted);
}

INSTANTIATE_TEST_SUITE_P(
    Table, QuoteArgument,
    ::testing::Values(
        QuoteCase{"--set-coall=1048546", "--set-coall=1048546"}, QuoteCase{"", "\"\""},
        QuoteCase{"two words", "\"two words\""}, QuoteCase{"tab\there", "\"tab\there\""},
        QuoteCase{"line\nbreak", "\"line\nbreak\""}, QuoteCase{"say \"hi\"", "\"say \\\"hi\\\"\""},
        QuoteCase{"a\"b", "\"a\\\"b\""},
        QuoteCase{"C:\\Program Files\\", "\"C:\\Program Files\\\\\""},
        QuoteCase{"C:\\Tools\\ryzenadj.exe", "C:\\Tools\\ryzenadj.exe"},
        QuoteCase{"back\\\\slashes", "back\\\\slashes"}, QuoteCase{"x\\\"y", "\"x\\\\\\\"y\""},
        QuoteCase{"end \\\\", "\"end \\\\\\\\\""}, QuoteCase{"$s = 'a' | b", "\"$s = 'a' | b\""},
        QuoteCase{"%PATH% & calc", "\"%PATH% & calc\""}));

TEST(BuildCommandLine, QuotesTheProgramAlwaysAndArgumentsWhenNeeded) {
  EXPECT_EQ(build_command_line("C:\\Tools\\ryzenadj.exe", {"--set-coall=0"}),
            "\"C:\\Tools\\ryzenadj.exe\" --set-coall=0");
  EXPECT_EQ(build_command_line("C:\\Program Files\\x.exe", {"-Command", "Write-Output \"a b\""}),
            "\"C:\\Program Files\\x.exe\" -Command \"Write-Output \\\"a b\\\"\"");
  EXPECT_EQ(build_command_line("C:\\x.exe", {}), "\"C:\\x.exe\"");
}

TEST(BuildCommandLine, RefusesAProgramPathThatWouldSplitDifferently) {
  EXPECT_EQ(build_command_line("C:\\evil\" --flag \"x.exe", {}), std::nullopt);
  EXPECT_EQ(build_command_line("C:\\a\nb.exe", {}), std::nullopt);
}

// A control character hides what a path or an argument says: after a NUL the system
// reads nothing more, so "evil.exe<NUL>\ryzenadj.exe" would start evil.exe.
TEST(BuildCommandLine, RefusesControlCharactersInThePathAndEveryArgument) {
  using namespace std::string_literals;
  const std::vector<std::string> bad{"a\0b"s, "\0"s, "esc\x1b"s, "del\x7f"s, "c1\xc2\x85"s};
  for (const std::string& text : bad) {
    EXPECT_TRUE(has_control_character(text)) << text;
    EXPECT_EQ(build_command_line("C:\\Tools\\ryzenadj.exe", {"--set-coall=0", text}), std::nullopt);
    EXPECT_EQ(build_command_line("C:\\Tools\\" + text + "\\ryzenadj.exe", {}), std::nullopt);
  }
  // Tabs and line breaks are quoted in an argument (a script of many lines), never taken
  // in the program's path.
  for (const std::string& text : {"tab\there"s, "line\nbreak"s, "cr\r"s}) {
    EXPECT_TRUE(has_control_character(text)) << text;
    EXPECT_TRUE(build_command_line("C:\\Tools\\x.exe", {text}).has_value());
    EXPECT_EQ(build_command_line("C:\\Tools\\" + text + "\\x.exe", {}), std::nullopt);
  }
  for (const char* good : {"--set-coall=1048546", "caf\xc3\xa9 \xe2\x82\xac", "\xc2\xa0", ""}) {
    EXPECT_FALSE(has_control_character(good)) << good;
  }
}

}  // namespace
}  // namespace corvane

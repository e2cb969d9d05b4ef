/*
 * Checks how parse_launch_options turns a list of Argument values into LaunchOptions, and how
 * start_hidden reads the result. An empty Argument stands for an argument that was not valid
 * Unicode. The tests cover flag spellings, the numeric rules for --wait-pid, how an option
 * consumes the word after it, the forms of --screenshot-dir and how a later occurrence overrides
 * an earlier one.
 */
#include "startup/launch_options.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

// Wraps each C string as an Argument; none of them is empty.
std::vector<Argument> args(std::initializer_list<const char*> list) {
  std::vector<Argument> out;
  for (const char* a : list) out.emplace_back(a);
  return out;
}

TEST(LaunchOptions, FlagsTable) {
  struct Case {
    std::vector<Argument> argv;
    LaunchOptions want;
  };
  LaunchOptions minimized;
  minimized.start_minimized = true;
  LaunchOptions probe;
  probe.probe = true;
  LaunchOptions both;
  both.probe = true;
  both.safe_stock = true;
  LaunchOptions portable;
  portable.portable = true;
  // Matching is exact and case-sensitive: upper case, a slash prefix, "=1" on a plain flag and
  // unknown options are all ignored, leaving the defaults.
  const Case cases[] = {
      {args({}), LaunchOptions{}},
      {args({"-m"}), minimized},
      {args({"--minimized"}), minimized},
      {args({"--background"}), minimized},
      {args({"--probe"}), probe},
      {args({"--safe-stock", "--probe"}), both},
      {args({"--portable"}), portable},
      {args({"--PORTABLE", "-M", "/portable", "--probe=1", "--unknown"}), LaunchOptions{}},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_launch_options(c.argv), c.want);
}

TEST(LaunchOptions, WaitPidValues) {
  struct Case {
    std::vector<Argument> argv;
    // Accepts decimal digits with an optional plus and leading zeros up to 4294967295; one more
    // overflows, and a minus sign, a leading space, trailing letters or no digits give nullopt.
    std::optional<std::uint32_t> want;
  } cases[] = {
      {args({"--wait-pid", "42"}), 42u},
      {args({"--wait-pid", "+42"}), 42u},
      {args({"--wait-pid=+42"}), 42u},
      {args({"--wait-pid=0042"}), 42u},
      {args({"--wait-pid", "0"}), 0u},
      {args({"--wait-pid", "4294967295"}), 4294967295u},
      {args({"--wait-pid", "4294967296"}), std::nullopt},
      {args({"--wait-pid", "-42"}), std::nullopt},
      {args({"--wait-pid="}), std::nullopt},
      {args({"--wait-pid", "+"}), std::nullopt},
      {args({"--wait-pid", "-"}), std::nullopt},
      {args({"--wait-pid", " 42"}), std::nullopt},
      {args({"--wait-pid", "4x"}), std::nullopt},
      {args({"--wait-pid"}), std::nullopt},                           // no value: unchanged
      {args({"--wait-pid", "12", "--wait-pid", "x"}), std::nullopt},  // bad replaces good
      {args({"--wait-pid=7", "--wait-pid"}), 7u},  // trailing option changes nothing
  };
  for (const Case& c : cases) EXPECT_EQ(parse_launch_options(c.argv).wait_pid, c.want);
}

TEST(LaunchOptions, ConsumedValueIsNeverAnOption) {
  // The word after an option that takes a value is consumed as that value even when it looks like
  // an option, so portable stays false here.
  auto options = parse_launch_options(args({"--screenshot-dir", "--portable"}));
  EXPECT_EQ(options.screenshot_dir, "--portable");
  EXPECT_FALSE(options.portable);

  // "--probe" is taken as the pid, fails to parse, and so sets neither the pid nor the flag.
  options = parse_launch_options(args({"--wait-pid", "--probe"}));
  EXPECT_FALSE(options.probe);
  EXPECT_EQ(options.wait_pid, std::nullopt);
}

TEST(LaunchOptions, ScreenshotDirForms) {
  EXPECT_EQ(parse_launch_options(args({"--screenshot-dir=C:\\shots dir"})).screenshot_dir,
            "C:\\shots dir");
  // The "=" form with nothing after it yields an empty string, while the bare option at the end
  // yields nothing.
  EXPECT_EQ(parse_launch_options(args({"--screenshot-dir="})).screenshot_dir, "");
  EXPECT_EQ(parse_launch_options(args({"--screenshot-dir"})).screenshot_dir, std::nullopt);
  EXPECT_EQ(
      parse_launch_options(args({"--screenshot-dir=a", "--screenshot-dir", "b"})).screenshot_dir,
      "b");
}

TEST(LaunchOptions, InvalidUnicodeArgumentsAreSkipped) {
  // An empty entry is skipped as an option, but after --screenshot-dir it is still consumed as
  // that option's value, which leaves the directory unset; the parse goes on to --portable.
  std::vector<Argument> argv = {std::nullopt, Argument("--probe"), Argument("--screenshot-dir"),
                                std::nullopt, Argument("--portable")};
  const LaunchOptions options = parse_launch_options(argv);
  EXPECT_TRUE(options.probe);
  EXPECT_EQ(options.screenshot_dir, std::nullopt);  // its value was not valid Unicode
  EXPECT_TRUE(options.portable);
}

TEST(LaunchOptions, ScreenshotFolderKeepsWindowVisible) {
  // Hidden start needs the minimized flag and no screenshot folder.
  EXPECT_TRUE(start_hidden(parse_launch_options(args({"-m"}))));
  EXPECT_FALSE(start_hidden(parse_launch_options(args({"-m", "--screenshot-dir", "out"}))));
  EXPECT_FALSE(start_hidden(parse_launch_options(args({}))));
}

}  // namespace
}  // namespace corvane

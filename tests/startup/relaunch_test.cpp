/*
 * Checks the two helpers behind an elevated relaunch: building the relaunch command line from a
 * process id and two flags, and turning a launch result plus last error into user text and a
 * success decision.
 */
#include <gtest/gtest.h>

#include "startup/relaunch.h"

namespace corvane {
namespace {

TEST(Relaunch, ParametersKeepHiddenAndPortable) {
  struct Case {
    std::uint32_t pid;
    bool visible;
    bool portable;
    const char* parameters;
  } cases[] = {
      {4242, true, false, "--wait-pid 4242"},
      {4242, false, false, "--wait-pid 4242 --minimized"},
      {7, true, true, "--wait-pid 7 --portable"},
      {4294967295u, false, true, "--wait-pid 4294967295 --minimized --portable"},
  };
  // Flags are appended in a fixed order, --minimized before --portable, and the largest 32-bit pid
  // prints unsigned.
  for (const Case& c : cases) EXPECT_EQ(relaunch_parameters(c.pid, c.visible, c.portable), c.parameters);
}

TEST(Relaunch, ErrorTexts) {
  const std::string denied = "UAC elevation was cancelled or denied by the user.";
  struct Case {
    std::int64_t result;
    std::uint32_t last_error;
    std::string text;
  } cases[] = {
      {5, 0, denied},
      {0, 1223, denied},
      {2, 5, denied},
      {2, 2, "ShellExecuteW(\"runas\") failed (code=2, win32_err=2)."},
      {0, 0, "ShellExecuteW(\"runas\") failed (code=0, win32_err=0)."},
      {-1, 87, "ShellExecuteW(\"runas\") failed (code=-1, win32_err=87)."},
  };
  for (const Case& c : cases) EXPECT_EQ(relaunch_error_text(c.result, c.last_error), c.text);
  // Success starts above 32, so 32 itself counts as a failure.
  EXPECT_FALSE(relaunch_succeeded(32));
  EXPECT_TRUE(relaunch_succeeded(33));
}

}  // namespace
}  // namespace corvane

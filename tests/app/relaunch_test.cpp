/*
 * Checks the relaunch helpers: the parameters built from a process id and window state, the text
 * for a failed launch, the success threshold on the launch result, and the executable path
 * conversion with its two failure texts.
 */
#include <gtest/gtest.h>

#include "app/relaunch.h"

namespace corvane {
namespace {

// --minimized is expected only when the window is hidden, and always before --portable; 4294967295
// shows that the largest 32-bit id is printed in full.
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
  for (const Case& c : cases)
    EXPECT_EQ(relaunch_parameters(c.pid, c.visible, c.portable), c.parameters);
}

// These cases expect the denial text when the result is 5 or the last error is 1223 or 5; the
// other pairs, a negative result included, are quoted with both numbers.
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
  // 32 fails and 33 succeeds, which fixes the boundary between them.
  EXPECT_FALSE(relaunch_succeeded(32));
  EXPECT_TRUE(relaunch_succeeded(33));
}

TEST(Relaunch, ExecutablePathLookupFailuresHaveTheirOwnTexts) {
  const Result<std::string> found =
      relaunch_executable_path(std::u16string(u"C:\\Apps\\corvane\u00e9.exe"));
  ASSERT_TRUE(found.ok());
  EXPECT_EQ(*found, "C:\\Apps\\corvane\xC3\xA9.exe");

  const Result<std::string> unresolved =
      relaunch_executable_path(make_error("Access is denied. (os error 5)"));
  ASSERT_FALSE(unresolved.ok());
  EXPECT_EQ(unresolved.error(),
            "Cannot resolve current executable for elevation: Access is denied. (os error 5)");

  // An unpaired high surrogate has no UTF-8 form, so this path fails with the conversion text
  // rather than the lookup text.
  const std::u16string lone_surrogate{u'C', u':', u'\\', char16_t(0xD800), u'.', u'e', u'x', u'e'};
  const Result<std::string> mangled = relaunch_executable_path(lone_surrogate);
  ASSERT_FALSE(mangled.ok());
  EXPECT_EQ(mangled.error(), "Executable path contains invalid UTF-8");
}

}  // namespace
}  // namespace corvane
